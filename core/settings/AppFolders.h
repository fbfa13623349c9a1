#pragma once

#include <string>
#include <string_view>

// The folders where the program keeps the user's files. Each gives a folder "Velmora" made
// inside a folder of the user, without a trailing separator, and true; when that folder cannot
// be had or made, the program folder (with its trailing separator) and false.

// "Velmora" in the user's documents folder.
bool GetDocumentsFolder(std::u16string& path);

// "Velmora" in the user's application-data folder: the roaming one, or the local one when
// `local` is set.
bool GetAppDataFolder(std::u16string& path, bool local);

// The file `name` of the folder "DBase" in the roaming application-data folder (the bases,
// their stamps and the record pictures), as the system names it: "…\DBase\name"; empty when
// that folder cannot be had or made (the caller reports it, see ShowDataFolderNotWritable).
std::u16string DataBaseFilePath(std::u16string_view name);

// Shows "Сохранение записей невозможно!" with the folder the user should make writable: `folder`,
// or when that is empty the product's folder in the roaming (local with `local`) data folder.
void ShowDataFolderNotWritable(bool local, std::u16string_view folder = {});

// True when the file `name` in `folder` exists, or, unless `existingOnly` is set, when a new
// file can be created in `folder` (tried with a scratch file that is removed again). The two
// are joined with "\" unless the folder already ends with a separator; an empty folder gives
// the name alone. An empty name gives false.
bool CheckWritablePath(std::u16string_view folder, std::u16string_view name, bool existingOnly);
