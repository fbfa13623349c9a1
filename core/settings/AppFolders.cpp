#include "core/settings/AppFolders.h"

#include <filesystem>
#include <system_error>

#include "core/files/Folders.h"
#include "core/text/PathText.h"
#include "platform/KnownFolders.h"
#include "platform/OsPath.h"

namespace {

bool ProductFolder(platform::KnownFolder base, std::u16string& path) {
  std::u16string folder = platform::KnownFolderPath(base);
  if (!folder.empty()) {
    folder += u"/Velmora";
    if (PrepareFolderForWrite(folder, false)) {
      path = std::move(folder);
      return true;
    }
  }
  path = platform::ProgramFolder();
  return false;
}

}  // namespace

bool GetDocumentsFolder(std::u16string& path) {
  return ProductFolder(platform::KnownFolder::kDocuments, path);
}

bool GetAppDataFolder(std::u16string& path, bool local) {
  return ProductFolder(
      local ? platform::KnownFolder::kLocalData : platform::KnownFolder::kRoamingData, path);
}

std::u16string DataBaseFilePath(std::u16string_view name) {
  std::u16string path;
  GetAppDataFolder(path, false);
  AddTrailingBackslash(path);
  path += u"DBase\\";
  path += name;
  return path;
}

bool CheckWritablePath(std::u16string_view folder, std::u16string_view name, bool existingOnly) {
  if (name.empty()) return false;
  std::u16string joined(folder);
  AddTrailingBackslash(joined);
  joined += name;
  std::error_code error;
  if (std::filesystem::exists(platform::ToOsPath(joined), error)) return true;
  if (existingOnly) return false;
  return platform::CanCreateFileIn(folder);
}
