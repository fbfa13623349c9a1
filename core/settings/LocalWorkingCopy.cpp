#include "core/settings/LocalWorkingCopy.h"

#include <filesystem>
#include <system_error>

#include "core/settings/AppFolders.h"
#include "core/text/Format.h"
#include "core/text/PathText.h"
#include "platform/KnownFolders.h"
#include "platform/MessageBox.h"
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
    std::u16string shown = folder;
    if (!obtained) {
      const std::u16string local = platform::KnownFolderPath(platform::KnownFolder::kLocalData);
      if (!local.empty()) shown = local + u"/Velmora";
    }
    platform::ShowMessageBox(
        FormatText(u"Сохранение записей невозможно!\nОбратитесь к системному администратору "
                   u"для предоставления прав записи в каталог\n%s.",
                   shown),
        u"Velmora: ошибка записи", platform::MB_ICONSTOP);
    return {seed, false};
  }
  const std::u16string path = FileInFolder(folder, name);
  if (!FileExists(path) && FileExists(seed)) {
    std::error_code error;
    std::filesystem::copy_file(platform::ToOsPath(seed), platform::ToOsPath(path),
                               std::filesystem::copy_options::skip_existing, error);
  }
  return {path, true};
}
