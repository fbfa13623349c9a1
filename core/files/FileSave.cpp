#include "core/files/FileSave.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <signal.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/files/CFileDescriptor.h"
#include "core/files/FileBackup.h"
#include "core/memory/StoreLock.h"
#include "platform/MessageBox.h"
#include "platform/OsPath.h"

namespace {

std::atomic<SaveFault> g_fault{SaveFault::kNone};

constexpr std::u16string_view kSaveFailedCaption = u"Ошибка записи файла";

// The process's file-creation mask, read without changing it.
mode_t CurrentUmask() {
  if (FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status)) {
      found = std::sscanf(line, "Umask: %o", &mask) == 1;
    }
    std::fclose(status);
    if (found) return static_cast<mode_t>(mask);
  }
  return 022;
}

bool WriteParts(const CFileDescriptor& file, std::span<const std::span<const uint8_t>> parts) {
  size_t total = 0;
  for (const auto& part : parts) total += part.size();
  const bool stopHalfway = g_fault.load() == SaveFault::kWrite;
  size_t left = stopHalfway ? total / 2 : total;
  for (const auto& part : parts) {
    const size_t size = part.size() < left ? part.size() : left;
    if (!file.WriteAll(part.data(), size)) return false;
    left -= size;
  }
  return !stopHalfway;
}

// "velmora-<pid>-XXXXXX" and `suffix`, in `folder` ("" for the current one), ready for mkstemps.
std::string SaveFileTemplate(const std::string& folder, const char* suffix) {
  return folder + std::string(kSaveFilePrefix) + std::to_string(getpid()) + "-XXXXXX" + suffix;
}

// The process id of a name of the save's form; 0 when the name has another form.
pid_t SaveFileProcess(std::string_view name) {
  if (!name.starts_with(kSaveFilePrefix)) return 0;
  name.remove_prefix(kSaveFilePrefix.size());
  const size_t dash = name.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 10) return 0;
  int64_t pid = 0;
  for (char c : name.substr(0, dash)) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  // No process has a number past the int range: such a name is none of ours.
  if (pid > INT32_MAX) return 0;
  const std::string_view rest = name.substr(dash + 1);
  if (rest.size() < 6) return 0;
  const std::string_view suffix = rest.substr(6);
  if (suffix != ".tmp" && suffix != ".old" && suffix != ".old.lnk") return 0;
  return pid_t(pid);
}

void SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// A second name of the file at `target` in `folder` (a hard link; a flushed copy where the
// file system has no links); empty when neither can be made.
std::string KeepUnderTemporaryName(const std::string& target, const std::string& folder,
                                   bool bare) {
  std::string name = SaveFileTemplate(bare ? std::string() : folder, ".old");
  CFileDescriptor placeholder(mkstemps(name.data(), 4));
  if (!placeholder.IsOpen()) return {};
  // The placeholder reserves the name; the link takes it over.
  std::string linked = name + ".lnk";
  if (g_fault.load() != SaveFault::kNoLinks && link(target.c_str(), linked.c_str()) == 0) {
    if (rename(linked.c_str(), name.c_str()) == 0) return name;
    unlink(linked.c_str());
  }
  CFileDescriptor source(open(target.c_str(), O_RDONLY | O_CLOEXEC));
  bool ok = source.IsOpen();
  char buffer[65536];
  while (ok) {
    const ssize_t got = read(source.Get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    ok = placeholder.WriteAll(buffer, static_cast<size_t>(got));
  }
  struct stat info {};
  if (ok && fstat(source.Get(), &info) == 0) fchmod(placeholder.Get(), info.st_mode & 07777);
  ok = ok && fsync(placeholder.Get()) == 0;
  ok = placeholder.Close() && ok;
  if (ok) return name;
  unlink(name.c_str());
  return {};
}

}  // namespace

bool SaveToFile(std::u16string_view path, std::span<const uint8_t> bytes, bool showFailure,
                SaveBackup backup) {
  const std::span<const uint8_t> parts[] = {bytes};
  return SaveToFile(path, std::span<const std::span<const uint8_t>>(parts), showFailure, backup);
}

bool SaveToFile(std::u16string_view path, std::span<const std::span<const uint8_t>> parts,
                bool showFailure, SaveBackup backup) {
  const std::string target = platform::ToOsPath(path);
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  std::string temporary = SaveFileTemplate(slash == std::string::npos ? "" : folder, ".tmp");

  CFileDescriptor file(mkstemps(temporary.data(), 4));
  if (!file.IsOpen()) {
    if (showFailure) ShowSaveFailure(path);
    return false;
  }
  struct stat old {};
  const bool targetExists = stat(target.c_str(), &old) == 0;
  // A file the program cannot read back is of no use to it, whatever the old one allowed.
  const mode_t mode =
      targetExists ? ((old.st_mode & 07777) | S_IRUSR | S_IWUSR) : (0666 & ~CurrentUmask());

  bool ok = !(targetExists && S_ISDIR(old.st_mode)) && WriteParts(file, parts);
  if (ok && fchmod(file.Get(), mode) != 0) {
    // Some file systems keep no permission bits; the save itself is still good.
  }
  ok = ok && fsync(file.Get()) == 0;
  ok = file.Close() && ok;

  // The old file is kept under a second name before the new one takes the target's name, so
  // that name holds the old or the new file at every instant; the kept file then becomes the
  // backup.
  std::string kept;
  if (ok && targetExists) {
    kept = KeepUnderTemporaryName(target, folder, slash == std::string::npos);
    ok = !kept.empty();
  }
  if (ok && g_fault.load() == SaveFault::kStopBeforeFinalRename) return false;
  if (ok) ok = g_fault.load() != SaveFault::kFinalRename;
  ok = ok && rename(temporary.c_str(), target.c_str()) == 0;
  if (ok) {
    if (!kept.empty() &&
        (backup == SaveBackup::kNone ||
         rename(kept.c_str(), platform::ToOsPath(BackupName(path)).c_str()) != 0)) {
      unlink(kept.c_str());
    }
    SyncFolder(folder);
    return true;
  }
  unlink(temporary.c_str());
  if (!kept.empty()) unlink(kept.c_str());
  SyncFolder(folder);
  if (showFailure) ShowSaveFailure(path);
  return false;
}

void ShowSaveFailure(std::u16string_view path) {
  std::u16string text = u"Невозможно записать файл:\r\n";
  text += path;
  text += u"\r\nИзменения не сохранены!";
  ShowMessageOutsideStoreLock(text, kSaveFailedCaption, platform::MB_OK | platform::MB_ICONERROR);
}

int RemoveStaleSaveFiles(std::u16string_view folder) {
  std::string os = platform::ToOsPath(folder);
  if (os.empty()) return 0;
  if (os.back() != '/') os += '/';
  std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(os.c_str()), closedir);
  if (!listing) return 0;
  std::vector<std::string> stale;
  while (const dirent* entry = readdir(listing.get())) {
    const pid_t pid = SaveFileProcess(entry->d_name);
    // A process that still runs (or that this one may not signal) may still be saving.
    if (pid <= 0 || pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH) continue;
    struct stat info {};
    const std::string name = os + entry->d_name;
    if (lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode)) stale.push_back(name);
  }
  int removed = 0;
  for (const std::string& name : stale) removed += unlink(name.c_str()) == 0 ? 1 : 0;
  return removed;
}

ScopedSaveFault::ScopedSaveFault(SaveFault fault) { g_fault.store(fault); }

ScopedSaveFault::~ScopedSaveFault() { g_fault.store(SaveFault::kNone); }
