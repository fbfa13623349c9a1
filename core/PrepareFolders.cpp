#include "core/PrepareFolders.h"

#include "core/CodePage1251.h"
#include "core/Folders.h"

bool PrepareFolders(std::string_view path) { return PrepareFolderForWrite(FromCp1251(path), true); }
