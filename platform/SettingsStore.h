#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A setting's text as a decimal whole number: "+" or "-" and digits only, within -2^31 .. 2^32 - 1
// (from 2^31 up it wraps to the negative number of the same 32 bits); nothing otherwise.
std::optional<std::int32_t> ParseInteger(std::u16string_view text);

// The program's settings: named text and integer values in one INI file,
// "<config>/Ostrel/Velmora.conf" (organisation "Ostrel", application "Velmora"). Every write
// reaches the file at once, and every store object of the process sees it at once. Names are
// kept as given and compared exactly (letter case counts).
class SettingsStore {
 public:
  // Opens the program's settings file (it is made on the first write).
  SettingsStore();

  // True for a name the store can hold: not empty, without "/" or "\" (the INI form reads them
  // as group marks).
  static bool IsValidName(std::u16string_view name);

  // The text of a value; nothing when it is missing or the name is not valid.
  std::optional<std::u16string> ReadText(std::u16string_view name) const;

  // The value read as a decimal whole number ("+" or "-" and digits only); a number from 2^31 up
  // to 2^32 - 1 wraps to the negative one of the same 32 bits. Nothing when the value is
  // missing, is not a whole number or is out of that range.
  std::optional<std::int32_t> ReadInteger(std::u16string_view name) const;

  // Stores a text value; true when it reached the file. A write that failed changes nothing.
  bool WriteText(std::u16string_view name, std::u16string_view text);

  // Stores an integer value (written in decimal); true when it reached the file.
  bool WriteInteger(std::u16string_view name, std::int32_t value);

  // Deletes a value; true when it existed and the file was written without it.
  bool Remove(std::u16string_view name);

  // The names of all values, in the store's order.
  std::vector<std::u16string> ValueNames() const;

  // The settings file as the system names it; empty when there is no folder for it.
  const std::u16string& FilePath() const { return path_; }

  // True when the settings file is there (no write has made it yet otherwise).
  bool Exists() const;

 private:
  std::u16string path_;  // empty when there is no folder for the file
};

}  // namespace platform
