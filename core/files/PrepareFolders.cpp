/*
 * Converts the path from code page 1251 for PrepareFolderForWrite.
 */
#include "core/files/PrepareFolders.h"

#include "core/text/CodePage1251.h"
#include "core/files/Folders.h"

bool PrepareFolders(std::string_view path) { return PrepareFolderForWrite(FromCp1251(path), true); }
