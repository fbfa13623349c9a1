/*
 * Keeps one pidfd of the main program under a mutex, so that its end can be asked for without
 * waiting.
 */
#include "updater/restart/MainProgramWatch.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <mutex>

#include "core/files/CFileDescriptor.h"

namespace {

struct Watch {
  std::mutex mutex;
  CFileDescriptor pidfd;
};

Watch& TheWatch() {
  static Watch watch;
  return watch;
}

}  // namespace

void WatchMainProgram(int pid) {
  Watch& watch = TheWatch();
  std::lock_guard lock(watch.mutex);
  watch.pidfd = CFileDescriptor(pid > 1 ? static_cast<int>(syscall(SYS_pidfd_open, pid, 0)) : -1);
}

bool MainProgramEnded() {
  Watch& watch = TheWatch();
  std::lock_guard lock(watch.mutex);
  // No open descriptor counts as ended, also after a failed open.
  if (!watch.pidfd.IsOpen()) return true;
  pollfd item{watch.pidfd.Get(), POLLIN, 0};
  // A pidfd becomes readable when its process ends.
  return poll(&item, 1, 0) > 0;
}

void StopWatchingMainProgram() {
  Watch& watch = TheWatch();
  std::lock_guard lock(watch.mutex);
  watch.pidfd = CFileDescriptor();
}
