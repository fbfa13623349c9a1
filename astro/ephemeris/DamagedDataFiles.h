#pragma once

#include <string>
#include <string_view>
#include <vector>

// The box that tells the user which shipped data files proved damaged and are not used.

// Posts one box naming each of `paths` (code page 1251, "\" as the folder mark) as the file
// below the program folder.
void ShowDamagedDataFiles(const std::vector<std::string>& paths);
// ShowDamagedDataFiles of `path` alone, the first time it is told of the file below the
// current program folder in this run; nothing later. True when the box was posted.
bool ShowDamagedDataFileOnce(std::string_view path);
