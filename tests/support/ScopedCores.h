#pragma once

#include <dirent.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QThreadPool>
#include <cstdlib>
#include <vector>

namespace testsupport {

// While it lives, every thread of the process runs on the first `cores` of the processors it
// may run on (0: on all of them, nothing changed), and the toolkit's shared pool has as many
// threads as a process started on those cores has; afterwards each goes back to how it was.
class ScopedCores {
 public:
  explicit ScopedCores(int cores) {
    if (cores <= 0 || sched_getaffinity(0, sizeof before_, &before_) != 0) return;
    CPU_ZERO(&pinned_);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu) {
      if (CPU_ISSET(cpu, &before_)) {
        CPU_SET(cpu, &pinned_);
        ++taken;
      }
    }
    poolThreads_ = QThreadPool::globalInstance()->maxThreadCount();
    QThreadPool::globalInstance()->setMaxThreadCount(taken);
    active_ = true;
    SetEveryThread(pinned_);
  }
  ~ScopedCores() {
    if (!active_) return;
    SetEveryThread(before_);
    QThreadPool::globalInstance()->setMaxThreadCount(poolThreads_);
  }
  ScopedCores(const ScopedCores&) = delete;
  ScopedCores& operator=(const ScopedCores&) = delete;

 private:
  // Threads started meanwhile take the mask from the thread that starts them.
  static void SetEveryThread(const cpu_set_t& mask) {
    sched_setaffinity(0, sizeof mask, &mask);
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return;
    while (const dirent* task = readdir(tasks)) {
      const int id = std::atoi(task->d_name);
      if (id > 0) sched_setaffinity(id, sizeof mask, &mask);
    }
    closedir(tasks);
  }

  cpu_set_t before_{};
  cpu_set_t pinned_{};
  int poolThreads_ = 0;
  bool active_ = false;
};

}  // namespace testsupport
