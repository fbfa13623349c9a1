#pragma once

#include <cstdint>
#include <map>
#include <string>

// The aliases of the ALIAS statement: a word (exact case) and the name key (enS) it stands
// for: the global field set's map. GUI thread only.
std::map<std::u16string, uint32_t>& ExprAliases();
