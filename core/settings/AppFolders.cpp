/*
 * Finds the folders for the user's files and tests whether they can take files. Both folder
 * getters go through ProductFolder, which on failure still fills in the program folder, so callers
 * must look at the result and not just at the path. DataBaseFilePath turns that failure into an
 * empty name.
 */
#include "core/settings/AppFolders.h"

#include <filesystem>
#include <system_error>

#include "core/files/Folders.h"
#include "core/text/Format.h"
#include "core/text/PathText.h"
#include "platform/KnownFolders.h"
#include "platform/MessageBox.h"
#include "platform/OsPath.h"

namespace {

bool ProductFolder(platform::KnownFolder base, std::u16string& path) {
  std::u16string folder = platform::KnownFolderPath(base);
  if (!folder.empty()) {
    folder += u"/Velmora";
    // The folder reaches `path` only after it has been prepared; until then the caller's string is
    // untouched.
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
  // The program folder given on failure is dropped here, so no base is placed beside the program.
  if (!GetAppDataFolder(path, false)) return {};
  AddTrailingBackslash(path);
  path += u"DBase\\";
  path += name;
  return path;
}

void ShowDataFolderNotWritable(bool local, std::u16string_view folder) {
  std::u16string shown(folder);
  if (shown.empty()) {
    // The system folder is asked for directly, because GetAppDataFolder would answer with the
    // program folder in just the case being reported.
    const std::u16string known = platform::KnownFolderPath(
        local ? platform::KnownFolder::kLocalData : platform::KnownFolder::kRoamingData);
    shown = known.empty() ? platform::ProgramFolder() : known + u"/Velmora";
  }
  platform::ShowMessageBox(
      FormatText(u"Сохранение записей невозможно!\nОбратитесь к системному администратору "
                 u"для предоставления прав записи в каталог\n%s.",
                 shown),
      u"Velmora: ошибка записи", platform::MB_ICONSTOP);
}

bool CheckWritablePath(std::u16string_view folder, std::u16string_view name, bool existingOnly) {
  if (name.empty()) return false;
  std::u16string joined(folder);
  AddTrailingBackslash(joined);
  joined += name;
  std::error_code error;
  // With the error code, a failed query does not throw; it counts as a missing file and the checks
  // below decide.
  if (std::filesystem::exists(platform::ToOsPath(joined), error)) return true;
  if (existingOnly) return false;
  return platform::CanCreateFileIn(folder);
}
