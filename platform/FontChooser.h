#pragma once

#include <memory>
#include <optional>
#include <string>

namespace platform {

// A font as the user chooses it.
struct FontChoice {
  std::u16string face;  // face name
  int points = 8;       // size in whole points
  bool bold = false;    // bold face
  bool italic = false;  // italic face
};

// Asks the user for a font: the program installs a font dialog, the tests a scripted chooser.
class FontChooser {
 public:
  virtual ~FontChooser() = default;
  // The user's choice, offered `initial` to start from; nothing when the user cancelled.
  virtual std::optional<FontChoice> Choose(const FontChoice& initial) = 0;
};

// Installs the chooser for the whole process (none: every question is cancelled) and returns
// the previous one.
std::shared_ptr<FontChooser> SetFontChooser(std::shared_ptr<FontChooser> chooser);

// Asks the installed chooser; without one the answer is a cancel. No lock is held while asking.
std::optional<FontChoice> ChooseFont(const FontChoice& initial);

}  // namespace platform
