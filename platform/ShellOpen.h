#pragma once

#include <memory>
#include <string_view>

namespace platform {

// Opens an address with the desktop's handler (a web page, "mailto:" a mail): the program
// installs the desktop's opener, the tests a recorder. Only an address is passed, never a
// program or its arguments.
class ShellOpener {
 public:
  virtual ~ShellOpener() = default;
  // Opens `url`; false when it could not be opened.
  virtual bool Open(std::u16string_view url) = 0;
};

// Installs the opener for the whole process (none: nothing is opened) and returns the previous
// one.
std::shared_ptr<ShellOpener> SetShellOpener(std::shared_ptr<ShellOpener> opener);

// Opens `url` with the installed opener; false, and nothing started, without one.
bool ShellOpen(std::u16string_view url);

// Opens `url`; when nothing takes it, shows `failure` in a box (caption "Velmora", information
// icon) so that the user learns what was not opened. True when it was opened.
bool ShellOpenOrSay(std::u16string_view url, std::u16string_view failure);

}  // namespace platform
