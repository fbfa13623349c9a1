#pragma once

#include <string>
#include <string_view>

// The file name of `path` without its folder and extension: the name starts after the last
// "/", ":" or "\" and ends before the last "." that follows its first character
// («C:\a\b.c.d» gives «b.c», «/home/u/.bashrc» gives «.bashrc»).
std::u16string PathFileTitle(std::u16string_view path);
// The text before the last '/', ':' or '\\' of path; empty when there is none.
std::u16string GetPathFolder(std::u16string_view path);

// Appends "\" unless `path` already ends with "\" or "/"; an empty path stays empty.
void AddTrailingBackslash(std::u16string& path);

// `first` followed by `second`, no separator put between them ("QF." and "qfc" give "QF.qfc").
std::u16string PathJoin(std::u16string_view first, std::u16string_view second);

// The path of the file `name` in `folder`: the two joined by one "/", none added after a folder
// that ends with "/" or "\"; an empty folder gives the name alone.
std::u16string FileInFolder(std::u16string_view folder, std::u16string_view name);
