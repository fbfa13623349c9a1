#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform {

// A child process started by this one, held by a pidfd. A handle that is released, or
// destroyed while it holds a child, goes to the process-wide reaper, which collects the child's
// status once it ends, so that no zombie is left.
class Process {
 public:
  // Environment variables to add to (or replace in) the child's environment: name, value.
  using Environment = std::vector<std::pair<std::string, std::string>>;

  // No process.
  Process() = default;
  // Release().
  ~Process();
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // Starts the program at `path` (an OS path) with argv[0] its file name, then `arguments`,
  // never through a shell; the child has this process's environment with `environment` added
  // or replacing variables of the same names, only descriptors 0, 1 and 2 open, and this
  // process's working folder. A held child is released first. False when it did not start.
  bool Start(const std::string& path, const std::vector<std::string>& arguments,
             const Environment& environment = {});
  // Starts `path` as Start does, in a session of its own, keeping no handle: for a parent that
  // ends right after. False when it did not start.
  static bool StartDetached(const std::string& path, const std::vector<std::string>& arguments);

  // True while a child is held.
  bool Held() const { return pidfd_ >= 0; }
  // The held child's process id; -1 when none is held.
  int Pid() const { return pid_; }
  // True when the held child has ended (or none is held).
  bool HasExited() const;
  // Kills the held child and collects it; a child that had already ended counts as
  // terminated. True when none is held afterwards.
  bool Terminate();
  // Hands the held child to the reaper and holds none.
  void Release();

 private:
  int pidfd_ = -1;
  int pid_ = -1;
};

// Ends the reaper's thread and joins it (the runtime's teardown); children released after
// start it again.
void StopProcessReaper();

// Makes every Start and StartDetached fail for the lifetime of the object; for tests of the
// failure paths.
class ScopedSpawnFault {
 public:
  ScopedSpawnFault();
  ~ScopedSpawnFault();
  ScopedSpawnFault(const ScopedSpawnFault&) = delete;
  ScopedSpawnFault& operator=(const ScopedSpawnFault&) = delete;
};

}  // namespace platform
