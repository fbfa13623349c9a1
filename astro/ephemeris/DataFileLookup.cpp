/*
 * Keeps three process-wide records about data files: the installed observer, the paths last served
 * from the archive, and the disk files set aside. A file set aside is stored with the identity it
 * had then, so the entry stops applying once another file stands at that name. The observer has
 * its own lock and the other two share one; neither is held while the observer runs or a file's
 * status is read.
 */
#include "astro/ephemeris/DataFileLookup.h"

#include <sys/stat.h>

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

#include "platform/OsPath.h"

namespace {

std::mutex g_observerLock;
std::shared_ptr<DataFileObserver> g_observer;  // guarded by g_observerLock

std::mutex g_servedLock;
std::set<std::string, std::less<>> g_served;  // guarded by g_servedLock

// What tells one file at a name from another put there later.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;      // bytes
  int64_t modified = 0;  // nanoseconds since 1970
  bool operator==(const FileIdentity&) const = default;
};
std::map<std::u16string, FileIdentity, std::less<>> g_setAside;  // guarded by g_servedLock

// The identity of the file at `diskName`; none when it cannot be read.
std::optional<FileIdentity> IdentityOf(std::u16string_view diskName) {
  struct stat status {};
  if (::stat(platform::ToOsPath(std::u16string(diskName)).c_str(), &status) != 0) {
    return std::nullopt;
  }
  // Seconds and nanoseconds are joined into one count: 2 s and 5 ns give 2000000005.
  return FileIdentity{uint64_t(status.st_dev), uint64_t(status.st_ino), int64_t(status.st_size),
                      int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

}  // namespace

std::shared_ptr<DataFileObserver> SetDataFileObserver(std::shared_ptr<DataFileObserver> observer) {
  std::lock_guard lock(g_observerLock);
  return std::exchange(g_observer, std::move(observer));
}

void NoteDataFileTried(std::string_view path, DataFilePlace place, bool found) {
  // The copied pointer keeps the observer alive through the call even if another thread replaces
  // it meanwhile, and lets the observer install another one itself.
  std::shared_ptr<DataFileObserver> observer;
  {
    std::lock_guard lock(g_observerLock);
    observer = g_observer;
  }
  if (observer) observer->Tried(path, place, found);
}

void NoteDataFileServed(std::string_view path, DataFilePlace place) {
  std::lock_guard lock(g_servedLock);
  if (place == DataFilePlace::kArchive) {
    g_served.emplace(path);
  } else if (auto at = g_served.find(path); at != g_served.end()) {
    g_served.erase(at);
  }
}

bool WasServedFromArchive(std::string_view path) {
  std::lock_guard lock(g_servedLock);
  return g_served.find(path) != g_served.end();
}

std::vector<std::string> PathsServedFromArchive() {
  std::lock_guard lock(g_servedLock);
  return std::vector<std::string>(g_served.begin(), g_served.end());
}

bool SetDiskFileAside(std::u16string_view diskName) {
  const std::optional<FileIdentity> identity = IdentityOf(diskName);
  if (!identity) return false;
  std::lock_guard lock(g_servedLock);
  auto [at, added] = g_setAside.try_emplace(std::u16string(diskName), *identity);
  // A new name gives true and the same file again gives false; a different file at a known name
  // goes on to replace the stored identity and gives true.
  if (added || at->second == *identity) return added;
  at->second = *identity;
  return true;
}

void RestoreDiskFile(std::u16string_view diskName) {
  std::lock_guard lock(g_servedLock);
  if (auto at = g_setAside.find(diskName); at != g_setAside.end()) g_setAside.erase(at);
}

bool IsDiskFileSetAside(std::u16string_view diskName) {
  {
    std::lock_guard lock(g_servedLock);
    // Names never set aside leave here without the cost of reading the file's status.
    if (g_setAside.find(diskName) == g_setAside.end()) return false;
  }
  const std::optional<FileIdentity> identity = IdentityOf(diskName);
  std::lock_guard lock(g_servedLock);
  // Looked up again because RestoreDiskFile may have erased the entry while the lock was free. A
  // file whose status cannot be read counts as not set aside.
  auto at = g_setAside.find(diskName);
  return identity && at != g_setAside.end() && at->second == *identity;
}
