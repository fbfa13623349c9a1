#include "core/files/FileRestore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/files/CFileDescriptor.h"
#include "core/files/FileBackup.h"
#include "core/text/Format.h"
#include "platform/MessageBox.h"
#include "platform/OsPath.h"

namespace {

bool Exists(const std::string& osPath) {
  struct stat info;
  return ::stat(osPath.c_str(), &info) == 0;
}

// Copies the file `from` to a new file `to`; a file already at `to` makes it fail. On any
// failure the new file is removed again.
bool CopyToNewFile(std::u16string_view from, const std::string& to) {
  CFileDescriptor source = CFileDescriptor::OpenForReading(from);
  struct stat info;
  if (!source.IsOpen() || ::fstat(source.Get(), &info) != 0) return false;
  CFileDescriptor target(
      ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 0777));
  if (!target.IsOpen()) return false;
  std::vector<char> buffer(65536);
  bool ok = true;
  for (;;) {
    ssize_t got = source.ReadUpTo(buffer.data(), buffer.size());
    if (got < 0 || (got > 0 && !target.WriteAll(buffer.data(), size_t(got)))) {
      ok = false;
      break;
    }
    if (size_t(got) < buffer.size()) break;
  }
  ok = ok && ::fsync(target.Get()) == 0;
  ok = target.Close() && ok;
  if (!ok) ::unlink(to.c_str());
  return ok;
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
