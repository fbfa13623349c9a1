#include "platform/KnownFolders.h"

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <QStandardPaths>
#include <QString>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/OsPath.h"

namespace platform {
namespace {

std::mutex g_programFolderMutex;
std::optional<std::u16string> g_programFolder;  // empty: not computed or recorded yet

std::string HomeFolder() {
  if (const char* home = getenv("HOME"); home && *home) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && *found->pw_dir) {
    return found->pw_dir;
  }
  return {};
}

// An absolute value of `variable`, else `belowHome` inside the home folder.
std::string XdgFolder(const char* variable, const char* belowHome) {
  if (const char* value = getenv(variable); value && value[0] == '/') return value;
  std::string home = HomeFolder();
  if (home.empty()) return {};
  return home + belowHome;
}

std::string DocumentsFolder() {
  if (HomeFolder().empty()) return {};
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return folder.toStdString();
}

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string ExecutableFolder() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<size_t>(length) >= path.size()) return "/";
  path.resize(static_cast<size_t>(length));
  return path.substr(0, path.rfind('/') + 1);
}

}  // namespace

std::u16string KnownFolderPath(KnownFolder folder) {
  std::string path;
  switch (folder) {
    case KnownFolder::kConfig:
      path = XdgFolder("XDG_CONFIG_HOME", "/.config");
      break;
    case KnownFolder::kRoamingData:
      path = XdgFolder("XDG_DATA_HOME", "/.local/share");
      break;
    case KnownFolder::kLocalData:
      path = XdgFolder("XDG_STATE_HOME", "/.local/state");
      break;
    case KnownFolder::kCommonData:
      if (const char* common = getenv("VELMORA_COMMON_DIR"); common && common[0] == '/') {
        path = common;
      } else {
        path = XdgFolder("XDG_DATA_HOME", "/.local/share");
      }
      break;
    case KnownFolder::kDocuments:
      path = DocumentsFolder();
      break;
  }
  return FromOsPath(WithoutTrailingSlash(std::move(path)));
}

bool CanCreateFileIn(std::u16string_view folder) {
  std::string pattern = ToOsPath(folder);
  if (!pattern.empty() && pattern.back() != '/') pattern += '/';
  pattern += "TMPXXXXXX";
  const int descriptor = mkstemp(pattern.data());
  if (descriptor < 0) return false;
  const bool closed = close(descriptor) == 0;
  const bool removed = unlink(pattern.c_str()) == 0;
  return closed && removed;
}

std::u16string ProgramFolder() {
  std::lock_guard lock(g_programFolderMutex);
  if (!g_programFolder) g_programFolder = FromOsPath(ExecutableFolder());
  return *g_programFolder;
}

void SetProgramFolder(std::u16string folder) {
  std::lock_guard lock(g_programFolderMutex);
  g_programFolder = std::move(folder);
}

}  // namespace platform
