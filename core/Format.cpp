#include "core/Format.h"

// Placeholder until the formatter lands: returns the pattern unchanged.
std::u16string FormatTextArgs(std::u16string_view pattern, std::initializer_list<FormatArg>,
                              DecimalMark) {
  return std::u16string(pattern);
}
