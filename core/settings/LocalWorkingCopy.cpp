/*
 * Chooses between a writable copy of a program file in the local data folder and the original
 * beside the program, filling the local copy from the original when it is missing.
 */
#include "core/settings/LocalWorkingCopy.h"

#include <filesystem>
#include <system_error>

#include "core/settings/AppFolders.h"
#include "core/text/PathText.h"
#include "platform/KnownFolders.h"
#include "platform/OsPath.h"

namespace {

bool FileExists(std::u16string_view path) {
  std::error_code error;
  return std::filesystem::is_regular_file(platform::ToOsPath(path), error);
}

}  // namespace

stLocalFile FindLocalWorkingCopy(std::u16string_view name) {
  const std::u16string seed = FileInFolder(platform::ProgramFolder(), name);
  std::u16string folder;
  const bool obtained = GetAppDataFolder(folder, true);
  if (!obtained || !CheckWritablePath(folder, name, false)) {
    // When the folder was not obtained, `folder` holds the program folder, so an empty name is
    // passed and the box works out the data folder itself.
    ShowDataFolderNotWritable(true, obtained ? std::u16string_view(folder) : std::u16string_view());
    return {seed, false};
  }
  const std::u16string path = FileInFolder(folder, name);
  if (!FileExists(path) && FileExists(seed)) {
    std::error_code error;
    // A file that appears after the check is kept. A failed copy is not reported: the local path
    // is returned even if no file exists there yet.
    std::filesystem::copy_file(platform::ToOsPath(seed), platform::ToOsPath(path),
                               std::filesystem::copy_options::skip_existing, error);
  }
  return {path, true};
}
