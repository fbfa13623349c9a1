#include "core/files/FileSave.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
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

void ReportSaveFailure(std::u16string_view path) {
  std::u16string text = u"Невозможно записать файл:\r\n";
  text += path;
  text += u"\r\nИзменения не сохранены!";
  ShowMessageOutsideStoreLock(text, kSaveFailedCaption, platform::MB_OK | platform::MB_ICONERROR);
}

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
  std::string name = (bare ? std::string() : folder) + "XXXXXX.old";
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

bool SaveToFile(std::u16string_view path, std::span<const uint8_t> bytes, bool showFailure) {
  const std::span<const uint8_t> parts[] = {bytes};
  return SaveToFile(path, std::span<const std::span<const uint8_t>>(parts), showFailure);
}

bool SaveToFile(std::u16string_view path, std::span<const std::span<const uint8_t>> parts,
                bool showFailure) {
  const std::string target = platform::ToOsPath(path);
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  std::string temporary = folder + "XXXXXX.tmp";
  if (slash == std::string::npos) temporary = "XXXXXX.tmp";

  CFileDescriptor file(mkstemps(temporary.data(), 4));
  if (!file.IsOpen()) {
    if (showFailure) ReportSaveFailure(path);
    return false;
  }
  struct stat old {};
  const bool targetExists = stat(target.c_str(), &old) == 0;
  const mode_t mode = targetExists ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());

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
    if (!kept.empty() && rename(kept.c_str(), platform::ToOsPath(BackupName(path)).c_str()) != 0) {
      unlink(kept.c_str());
    }
    SyncFolder(folder);
    return true;
  }
  unlink(temporary.c_str());
  if (!kept.empty()) unlink(kept.c_str());
  SyncFolder(folder);
  if (showFailure) ReportSaveFailure(path);
  return false;
}

ScopedSaveFault::ScopedSaveFault(SaveFault fault) { g_fault.store(fault); }

ScopedSaveFault::~ScopedSaveFault() { g_fault.store(SaveFault::kNone); }
