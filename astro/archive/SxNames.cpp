/*
 * Compares archive names through a table of code page 1251 capitals, splits entry paths at the
 * last "\" and tells whether a name is one plain path part.
 */
#include "astro/archive/SxNames.h"

#include <array>

#include "core/text/CodePage1251.h"
#include "core/text/LetterCase.h"

namespace {

std::array<char, 256> MakeUpperTable() {
  std::array<char, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    char own = char(byte);
    std::u16string wide = WideFromCp1251Text(&own, 1);
    char16_t upper = UpperCaseChar(wide[0]);
    // The capital is converted back and forth, and is used only if it survives unchanged.
    auto back = char(Cp1251FromWideChar(upper));
    // Keep the byte when its capital has no code page 1251 form.
    table[size_t(byte)] = WideFromCp1251Text(&back, 1)[0] == upper ? back : own;
  }
  return table;
}

}  // namespace

char SxUpperByte(char byte) {
  // Built once, on the first call.
  static const std::array<char, 256> kUpper = MakeUpperTable();
  return kUpper[uint8_t(byte)];
}

bool SxNamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Equal bytes skip the table lookups.
    if (a[i] != b[i] && SxUpperByte(a[i]) != SxUpperByte(b[i])) return false;
  }
  return true;
}

SxPathParts SplitSxEntryPath(std::string_view path) {
  size_t mark = path.rfind('\\');
  if (mark == std::string_view::npos) return {std::string_view(), path};
  return {path.substr(0, mark), path.substr(mark + 1)};
}

bool IsSafeSxName(std::string_view name) {
  // The explicit length 4 keeps the null character in the set.
  return name != ".." &&
         name.find_first_of(std::string_view("\\/:\0", 4)) == std::string_view::npos;
}
