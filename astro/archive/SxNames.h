#pragma once

#include <string>
#include <string_view>

// Entry and group names of the archive: code page 1251 texts compared ignoring the letter case
// of Latin and Cyrillic letters by core's own case table.

// The capital of one code page 1251 byte.
char SxUpperByte(char byte);
// True when both names have the same bytes after upper-casing.
bool SxNamesEqual(std::string_view a, std::string_view b);

// An entry path cut at its last "\": the folder part and the name.
struct SxPathParts {
  std::string_view folder;  // empty when the path holds no "\"
  std::string_view name;
};
// Cuts `path` at its last "\"; without one the whole text is the name.
SxPathParts SplitSxEntryPath(std::string_view path);

// True when `name` can be one part of a path below a target folder: it holds no "\", "/",
// ":" or zero byte and is not "..".
bool IsSafeSxName(std::string_view name);
