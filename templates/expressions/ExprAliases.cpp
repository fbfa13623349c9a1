#include "templates/expressions/ExprAliases.h"

#include "templates/tables/CFieldSet.h"

std::map<std::u16string, uint32_t>& ExprAliases() { return GlobalFieldSet().aliases; }
