/*
 * Makes chains of folders, adds backslashes to narrow paths, and finds the running program's file
 * and a place for temporary files. System calls get the narrow form from platform::ToOsPath, and
 * paths found by the system go back to callers as UTF-16. The only state kept between calls is the
 * program path override, which SetModuleFilePath and ModuleFilePath use under one mutex.
 * TempFileName builds on the trailing slash that TempFolderPath adds.
 */
#include "astro/archive/SxPaths.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <vector>

#include "core/text/CodePage1251.h"
#include "platform/OsPath.h"

namespace {

constexpr mode_t kFolderMode = 0755;

bool Exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

// A function-local static is built on first use, so a call from another file's static initialiser
// finds it ready.
std::mutex& ModulePathMutex() {
  static std::mutex mutex;
  return mutex;
}

// The path set for the process; empty when none is.
std::u16string& ModulePathOverride() {
  static std::u16string path;
  return path;
}

}  // namespace

bool MakeFolders(std::u16string_view path) {
  std::string os = platform::ToOsPath(path);
  while (os.size() > 1 && os.back() == '/') os.pop_back();
  if (os.empty() || Exists(os)) return true;
  std::string prefix = os.front() == '/' ? "/" : "";
  size_t start = 0;
  while (start < os.size()) {
    size_t end = os.find('/', start);
    if (end == std::string::npos) end = os.size();
    // Empty parts, as in "a//b", are skipped. For "/a/b" the prefix grows from "/" to "/a" to
    // "/a/b".
    if (end > start) {
      if (!prefix.empty() && prefix.back() != '/') prefix += '/';
      prefix.append(os, start, end - start);
      // EEXIST counts as success because another process can make the same folder between the
      // check and mkdir.
      if (!Exists(prefix) && ::mkdir(prefix.c_str(), kFolderMode) != 0 && errno != EEXIST) {
        return false;
      }
    }
    start = end + 1;
  }
  return true;
}

bool MakeFolders(std::string_view path) { return MakeFolders(FromCp1251(path)); }

std::string AppendBackslash(std::string_view path) {
  std::string result(path);
  if (result.empty() || result.back() != '\\') result += '\\';
  return result;
}

std::string PrefixBackslash(std::string_view text) {
  std::string result(1, '\\');
  result += text;
  return result;
}

std::string SuffixBackslash(std::string_view text) { return std::string(text) + "\\"; }

bool IsRootSlash(std::string_view text) { return text == "\\"; }

bool IsRootSlash(std::u16string_view text) { return text == u"\\"; }

std::u16string ModuleFilePath() {
  {
    const std::lock_guard lock(ModulePathMutex());
    // The copy is made while the lock is still held.
    if (!ModulePathOverride().empty()) return ModulePathOverride();
  }
  std::vector<char> buffer(256);
  for (;;) {
    ssize_t got = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (got < 0) return {};
    // readlink cuts a long path without an error and adds no zero byte, so a full buffer is taken
    // as cut and the size doubles, 256 to 512 and so on.
    if (size_t(got) < buffer.size()) {
      return platform::FromOsPath(std::string_view(buffer.data(), size_t(got)));
    }
    buffer.resize(buffer.size() * 2);
  }
}

void SetModuleFilePath(std::u16string path) {
  const std::lock_guard lock(ModulePathMutex());
  ModulePathOverride() = std::move(path);
}

std::u16string TempFolderPath() {
  const char* folder = ::getenv("TMPDIR");
  std::string path = folder != nullptr && *folder != '\0' ? folder : "/tmp/";
  if (path.back() != '/') path += '/';
  return platform::FromOsPath(path);
}

std::u16string TempFileName() {
  std::string pattern = platform::ToOsPath(TempFolderPath()) + "SFXXXXXXX";
  // mkostemp replaces the last six X in place; the seventh stays, so names begin with "SFX".
  int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return {};
  ::close(fd);
  return platform::FromOsPath(pattern);
}
