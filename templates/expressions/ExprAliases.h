#pragma once

#include <map>
#include <string>

// The aliases of the ALIAS statement: a word (exact case) and the packed name it stands for,
// at most six characters. Process-wide, GUI thread only.
std::map<std::u16string, std::u16string>& ExprAliases();
