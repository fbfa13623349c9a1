#include "platform/Process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>
// Debian 12's glibc declares the pidfd calls without C linkage for C++.
extern "C" {
#include <sys/pidfd.h>
}

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>

extern char** environ;

namespace platform {
namespace {

std::atomic<int> spawnFaults{0};

// One thread that waits on released pidfds and collects each child when it ends. Its thread
// starts with the first release and ends at StopProcessReaper or at exit.
class Reaper {
 public:
  ~Reaper() { Stop(); }

  void Add(int pidfd) {
    std::lock_guard life(lifeMutex_);
    std::lock_guard lock(mutex_);
    if (wake_ < 0) wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0) {
      close(pidfd);
      return;
    }
    pending_.push_back(pidfd);
    if (!thread_.joinable()) {
      stop_ = false;
      thread_ = std::thread([this] { Run(); });
    }
    Wake();
  }

  void Stop() {
    std::lock_guard life(lifeMutex_);
    if (!thread_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
      Wake();
    }
    thread_.join();
  }

 private:
  void Wake() {
    const uint64_t one = 1;
    (void)!write(wake_, &one, sizeof one);
  }

  void Run() {
    std::vector<int> watched;
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        watched.insert(watched.end(), pending_.begin(), pending_.end());
        pending_.clear();
        if (stop_) break;
      }
      std::vector<pollfd> items;
      items.push_back({wake_, POLLIN, 0});
      for (int fd : watched) items.push_back({fd, POLLIN, 0});
      if (poll(items.data(), items.size(), -1) < 0 && errno != EINTR) break;
      if (items[0].revents) {
        uint64_t count;
        (void)!read(wake_, &count, sizeof count);
      }
      std::vector<int> left;
      for (size_t i = 1; i < items.size(); ++i) {
        if (items[i].revents) {
          siginfo_t info{};
          waitid(P_PIDFD, static_cast<id_t>(items[i].fd), &info, WEXITED);
          close(items[i].fd);
        } else {
          left.push_back(items[i].fd);
        }
      }
      watched.swap(left);
    }
    // Children that have ended are collected; those still running are left to the system.
    for (int fd : watched) {
      siginfo_t info{};
      waitid(P_PIDFD, static_cast<id_t>(fd), &info, WEXITED | WNOHANG);
      close(fd);
    }
  }

  std::mutex lifeMutex_;  // held while the thread starts or is joined
  std::mutex mutex_;      // guards pending_ and stop_
  std::vector<int> pending_;
  std::thread thread_;
  int wake_ = -1;
  bool stop_ = false;
};

Reaper& TheReaper() {
  static Reaper reaper;
  return reaper;
}

// The entries of `environ` whose names are not in `added`, then the added ones.
std::vector<std::string> ChildEnvironment(const Process::Environment& added) {
  std::vector<std::string> entries;
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string_view text(*entry);
    const std::string_view name = text.substr(0, text.find('='));
    bool replaced = false;
    for (const auto& [addedName, value] : added) replaced = replaced || name == addedName;
    if (!replaced) entries.emplace_back(text);
  }
  for (const auto& [name, value] : added) entries.push_back(name + "=" + value);
  return entries;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// posix_spawn of `path`; the child's id, or -1.
pid_t Spawn(const std::string& path, const std::vector<std::string>& arguments,
            const Process::Environment& environment, bool detached) {
  if (spawnFaults > 0 || path.empty()) return -1;
  std::vector<std::string> argv;
  argv.push_back(path.substr(path.find_last_of('/') + 1));
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<std::string> envp = ChildEnvironment(environment);
  std::vector<char*> argvPointers = Pointers(argv);
  std::vector<char*> envpPointers = Pointers(envp);
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_init(&attributes);
  // The child starts with default signal handling and no blocked signals.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (detached) flags |= POSIX_SPAWN_SETSID;
  posix_spawnattr_setflags(&attributes, flags);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, path.c_str(), &actions, &attributes, argvPointers.data(),
                             envpPointers.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

}  // namespace

Process::~Process() { Release(); }

Process::Process(Process&& other) noexcept : pidfd_(other.pidfd_), pid_(other.pid_) {
  other.pidfd_ = -1;
  other.pid_ = -1;
}

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    Release();
    std::swap(pidfd_, other.pidfd_);
    std::swap(pid_, other.pid_);
  }
  return *this;
}

bool Process::Start(const std::string& path, const std::vector<std::string>& arguments,
                    const Environment& environment) {
  Release();
  const pid_t pid = Spawn(path, arguments, environment, false);
  if (pid < 0) return false;
  const int pidfd = pidfd_open(pid, 0);
  if (pidfd < 0) {
    // No handle can be had: the child is ended and collected, so that nothing is left running.
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return false;
  }
  pidfd_ = pidfd;
  pid_ = pid;
  return true;
}

bool Process::StartDetached(const std::string& path, const std::vector<std::string>& arguments) {
  const pid_t pid = Spawn(path, arguments, {}, true);
  if (pid < 0) return false;
  const int pidfd = pidfd_open(pid, 0);
  if (pidfd >= 0) TheReaper().Add(pidfd);
  return true;
}

bool Process::HasExited() const {
  if (pidfd_ < 0) return true;
  pollfd item = {pidfd_, POLLIN, 0};
  int rc;
  do {
    rc = poll(&item, 1, 0);
  } while (rc < 0 && errno == EINTR);
  return rc > 0;
}

bool Process::Terminate() {
  if (pidfd_ < 0) return true;
  if (pidfd_send_signal(pidfd_, SIGKILL, nullptr, 0) != 0 && errno != ESRCH) return false;
  siginfo_t info{};
  while (waitid(P_PIDFD, static_cast<id_t>(pidfd_), &info, WEXITED) != 0 && errno == EINTR) {
  }
  close(pidfd_);
  pidfd_ = -1;
  pid_ = -1;
  return true;
}

void Process::Release() {
  if (pidfd_ < 0) return;
  TheReaper().Add(pidfd_);
  pidfd_ = -1;
  pid_ = -1;
}

void StopProcessReaper() { TheReaper().Stop(); }

ScopedSpawnFault::ScopedSpawnFault() { ++spawnFaults; }

ScopedSpawnFault::~ScopedSpawnFault() { --spawnFaults; }

}  // namespace platform
