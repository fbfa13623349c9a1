#pragma once

#include <string_view>

// Makes the missing folders of a file path given in code page 1251 (the system's form of a name,
// "\" or "/" as the folder mark); the last part is the file's name and is left out. True when
// the file's folder is a directory afterwards.
bool PrepareFolders(std::string_view path);
