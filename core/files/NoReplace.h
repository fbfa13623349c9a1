#pragma once

#include <string>
#include <string_view>

// File moves and copies that never replace a file already at the target.

// Renames the file `from` to `to` (both the system's byte form of a path) unless `to` exists
// (errno EEXIST then); file systems without the atomic form get a checked rename.
bool RenameNoReplace(const std::string& from, const std::string& to);

// Copies the file `from` (a system name) to a new file `to` (the system's byte form), with the
// source's permission bits; a file already at `to` makes it fail. On any failure the new file
// is removed again.
bool CopyToNewFile(std::u16string_view from, const std::string& to);
