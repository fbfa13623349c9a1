/*
 * Creates a folder path, parents included, before a write.
 */
#include "core/files/Folders.h"

#include <filesystem>
#include <system_error>

#include "platform/OsPath.h"

bool PrepareFolderForWrite(std::u16string_view path, bool endsWithFileName) {
  std::filesystem::path folder(platform::ToOsPath(path));
  if (endsWithFileName) folder = folder.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // This check alone decides the result, so a folder that was already there counts as success.
  return std::filesystem::is_directory(folder, error);
}
