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

// `path` with every "." of its file name (the part after the last "/" or "\") removed, and the
// dots of folder parts made of dots only ("." and ".."), so that a name never climbs out of its
// folder; other folders keep their dots («/home/j.smith/Отчёты/Иванов.И.» gives
// «/home/j.smith/Отчёты/ИвановИ»).
std::u16string RemoveNameDots(std::u16string_view path);
// The same for 8-bit text.
std::string RemoveNameDots(std::string_view path);
