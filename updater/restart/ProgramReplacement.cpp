#include "updater/restart/ProgramReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <thread>

#include "core/files/CFileDescriptor.h"
#include "core/memory/StoreLock.h"
#include "platform/OsPath.h"
#include "platform/Process.h"
#include "updater/download/DownloadAbort.h"
#include "updater/download/DownloadState.h"
#include "updater/links/UpdateLinks.h"
#include "updater/restart/MainProgramWatch.h"

namespace {

std::mutex& WaitMutex() {
  static std::mutex mutex;
  return mutex;
}

ReplacementWait& InjectedWait() {
  static ReplacementWait wait;
  return wait;
}

// Sleeps `duration` in short steps, ending early when the poll thread is to stop.
void DefaultWait(std::chrono::milliseconds duration) {
  const auto end = std::chrono::steady_clock::now() + duration;
  const UpdateLinks& links = TheUpdateLinks();
  while (std::chrono::steady_clock::now() < end && !links.stopRequested) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Leaves the calling thread's store lock completely for its lifetime, then enters it again
// as deep as before.
class StoreLockRelease {
 public:
  StoreLockRelease() : depth_(StoreLock::Depth()) {
    for (int i = 0; i < depth_; ++i) StoreLock::Instance().unlock();
  }
  ~StoreLockRelease() {
    for (int i = 0; i < depth_; ++i) StoreLock::Instance().lock();
  }
  StoreLockRelease(const StoreLockRelease&) = delete;
  StoreLockRelease& operator=(const StoreLockRelease&) = delete;

 private:
  int depth_;
};

// Waits once with the store lock released.
void WaitUnlocked() {
  ReplacementWait wait;
  {
    std::lock_guard lock(WaitMutex());
    wait = InjectedWait();
  }
  StoreLockRelease release;
  if (wait) {
    wait(kMainProgramWait);
  } else {
    DefaultWait(kMainProgramWait);
  }
}

// True while the run still expects the replacement.
bool StillWanted(const DownloadState& state) {
  return state.completed && state.restartAccepted && !state.runEnded && !state.tempPath.empty() &&
         !TheUpdateLinks().stopRequested;
}

// Up to ten checks with a wait between two; false when the main program still runs or the run
// was given up meanwhile (`abandoned` then set).
bool WaitForMainProgram(const DownloadState& state, bool& abandoned) {
  for (int check = 1;; ++check) {
    if (MainProgramEnded()) return true;
    if (check == kMainProgramChecks) return false;
    WaitUnlocked();
    if (!StillWanted(state)) {
      abandoned = true;
      return false;
    }
  }
}

// The mode the new file gets: the old target's permission bits (no set-id bits), 0755
// without a target.
mode_t TargetMode(const std::string& target) {
  struct stat info {};
  if (stat(target.c_str(), &info) != 0) return 0755;
  return info.st_mode & 0777;
}

// Gives the file its mode and flushes it to disk; false on a failure.
bool PrepareNewFile(const std::string& path, mode_t mode) {
  CFileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.IsOpen()) return false;
  return fchmod(file.Get(), mode) == 0 && fsync(file.Get()) == 0 && file.Close();
}

// Flushes the folder's entries (the rename) to disk; a failure changes nothing.
void SyncFolder(const std::string& folder) {
  CFileDescriptor handle(open(folder.empty() ? "." : folder.c_str(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (handle.IsOpen()) fsync(handle.Get());
}

}  // namespace

void SetReplacementWait(ReplacementWait wait) {
  std::lock_guard lock(WaitMutex());
  InjectedWait() = std::move(wait);
}

void ReplaceProgramFile() {
  StoreLockGuard lock;
  DownloadState& state = TheDownloadState();
  if (!StillWanted(state)) return;
  bool abandoned = false;
  if (!WaitForMainProgram(state, abandoned)) {
    if (!abandoned) AbortDownload(true);
    return;
  }
  if (state.tempFile.IsOpen()) state.tempFile.Close();
  const std::string temp = platform::ToOsPath(state.tempPath);
  const std::string target = platform::ToOsPath(state.targetPath);
  if (!PrepareNewFile(temp, TargetMode(target)) || rename(temp.c_str(), target.c_str()) != 0) {
    AbortDownload(true);
    return;
  }
  state.tempPath.clear();
  SyncFolder(platform::ToOsPath(state.targetFolder));
  state.runEnded = true;
  platform::Process::StartDetached(target, {});
  if (state.dialog) {
    state.dialog->StopWatchdog();
    state.dialog->EndDialog(0);
  }
}
