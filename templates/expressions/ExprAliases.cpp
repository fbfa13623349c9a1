#include "templates/expressions/ExprAliases.h"

std::map<std::u16string, std::u16string>& ExprAliases() {
  static std::map<std::u16string, std::u16string> aliases;
  return aliases;
}
