/*
 * Brings a missing file back from its backup: the file is looked for first, then the backup, and
 * only then is a copy made. The message boxes do not affect the result.
 */
#include "core/files/FileRestore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/files/FileBackup.h"
#include "core/files/NoReplace.h"
#include "core/text/Format.h"
#include "platform/MessageBox.h"
#include "platform/OsPath.h"

namespace {

// Any stat failure counts as missing, a dangling symbolic link included, while a folder of that
// name counts as existing.
bool Exists(const std::string& osPath) {
  struct stat info;
  return ::stat(osPath.c_str(), &info) == 0;
}

void Tell(std::u16string_view pattern, std::u16string_view path) {
  platform::ShowMessageBox(FormatText(pattern, path), u"Восстановление файла",
                           platform::MB_OK | platform::MB_ICONWARNING);
}

}  // namespace

bool RestoreFromBackup(std::u16string_view path, bool showMessages) {
  const std::string osPath = platform::ToOsPath(path);
  if (Exists(osPath)) return true;
  const std::u16string backup = BackupName(path);
  // Checked apart from the copy so that a missing backup gets its own message instead of the one
  // for a failed copy.
  if (!Exists(platform::ToOsPath(backup))) {
    if (showMessages) Tell(u"Ошибка: файл\r\n%s\r\nи его резервная копия не найдены!", path);
    return false;
  }
  const bool copied = CopyToNewFile(backup, osPath);
  if (showMessages) {
    Tell(copied ? u"Файл\r\n%s\r\nбыл восстановлен из резервной копии."
                : u"Ошибка восстановления файла\r\n%s\r\nиз резервной копии.",
         path);
  }
  return copied;
}
