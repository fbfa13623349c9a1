#include "templates/tables/CFieldDef.h"

std::u16string CFieldDef::FindFile() const { return {}; }
