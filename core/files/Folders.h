#pragma once

#include <string_view>

// Makes the missing folders of a system name ("\" or "/" as the folder mark) before a file is
// written there. With `endsWithFileName` the last part of the name is a file and is left out.
// True exactly when the folder is a directory afterwards (an empty folder part is the current
// folder).
bool PrepareFolderForWrite(std::u16string_view path, bool endsWithFileName);

// The same preparation under the name the windows and the report export use.
inline bool EnsureFolder(std::u16string_view path, bool endsWithFileName) {
  return PrepareFolderForWrite(path, endsWithFileName);
}
