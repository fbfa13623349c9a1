#pragma once

#include <string>
#include <string_view>

// The name of the copy kept when a file is replaced: the extension of the last path component
// (after the last "/", "\" or ":") becomes "bak"; ".bak" is appended when the name has no
// extension or its extension already reads "bak" (without case, over the extension's length).
// "base.zbs" -> "base.bak", "noext" -> "noext.bak", "a.bak" -> "a.bak.bak".
std::u16string BackupName(std::u16string_view path);
