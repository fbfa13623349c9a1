#include "core/files/MappedFileNames.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/OsPath.h"

namespace {

constexpr std::string_view kDeleted = " (deleted)";

// Sets `path` from a file name as the system reports it; false unless it is an absolute path of
// a file that still exists.
bool TakeReportedName(std::string_view name, std::u16string& path) {
  if (name.empty() || name.front() != '/') return false;
  if (name.size() >= kDeleted.size() && name.substr(name.size() - kDeleted.size()) == kDeleted) {
    return false;
  }
  path = platform::FromOsPath(name);
  return true;
}

// The name of the file mapped at `address` in /proc/self/maps, through TakeReportedName.
bool MappedFileAt(uintptr_t address, std::u16string& path) {
  std::FILE* maps = std::fopen("/proc/self/maps", "re");
  if (maps == nullptr) return false;
  bool found = false;
  char* line = nullptr;
  size_t capacity = 0;
  for (ssize_t length; (length = ::getline(&line, &capacity, maps)) > 0;) {
    std::string_view text(line, size_t(length));
    if (text.back() == '\n') text.remove_suffix(1);
    unsigned long long start = 0, end = 0;
    int consumed = 0;
    // start-end perms offset device inode, then the name after blanks.
    if (std::sscanf(line, "%llx-%llx %*s %*s %*s %*s%n", &start, &end, &consumed) < 2 ||
        consumed <= 0) {
      continue;
    }
    if (address < start || address >= end) continue;
    std::string_view name = text.substr(std::min(size_t(consumed), text.size()));
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    found = TakeReportedName(name, path);
    break;
  }
  std::free(line);
  std::fclose(maps);
  return found;
}

}  // namespace

int WindowsVersionClass() { return 3; }

bool FinalPathOfHandle(int fd, std::u16string& path) {
  if (fd < 0) return false;
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  std::string target(4096, '\0');
  for (;;) {
    ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
    if (length < 0) return false;
    if (size_t(length) < target.size()) {
      target.resize(size_t(length));
      break;
    }
    target.resize(target.size() * 2);
  }
  return TakeReportedName(target, path);
}

std::u16string FileNameOfView(const void* view, int fd) {
  std::u16string path;
  if (fd >= 0 && WindowsVersionClass() > 1 && FinalPathOfHandle(fd, path)) return path;
  if (view != nullptr && MappedFileAt(reinterpret_cast<uintptr_t>(view), path)) return path;
  return {};
}
