#include "templates/expressions/ExprAliases.h"

std::map<std::u16string, uint32_t>& ExprAliases() {
  static std::map<std::u16string, uint32_t> aliases;
  return aliases;
}
