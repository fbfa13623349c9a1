#include "ui/app/FolderNames.h"

std::u16string FileInFolder(std::u16string_view folder, std::u16string_view name) {
  std::u16string path(folder);
  if (!path.empty() && path.back() != u'/' && path.back() != u'\\') path += u'/';
  path += name;
  return path;
}
