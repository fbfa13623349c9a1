/*
 * Forks and executes one program with its output and error streams on pipes, and collects both
 * until they reach end of file and the child is reaped, or until a deadline passes. A third pipe
 * tells the parent whether exec succeeded, so the collecting loop starts only for a program that
 * really runs. The descriptors belong to objects that close them, also on an early return. At the
 * end the child's process group is killed first and the child waited for after that, so the last
 * wait does not depend on the peer ending by itself.
 */
#include "tests/support/PeerRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace testsupport {

namespace {

// Closes a descriptor on scope exit.
class Fd {
 public:
  Fd() = default;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Close(); }
  int Get() const { return fd_; }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

bool MakePipe(Fd& read, Fd& write) {
  int fds[2];
  // Close-on-exec makes a successful exec close the start pipe; the copies that dup2 puts on 1 and
  // 2 lack the flag and stay open.
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  read.Reset(fds[0]);
  write.Reset(fds[1]);
  return true;
}

}  // namespace

PeerRun RunPeer(const std::string& program, const std::vector<std::string>& arguments,
                std::chrono::milliseconds limit) {
  PeerRun run;
  std::array<Fd, 2> readEnds;
  std::array<Fd, 2> writeEnds;
  Fd startRead;  // closed by a successful exec, a byte when it failed
  Fd startWrite;
  if (!MakePipe(readEnds[0], writeEnds[0]) || !MakePipe(readEnds[1], writeEnds[1]) ||
      !MakePipe(startRead, startWrite)) {
    return run;
  }
  std::vector<std::string> args;
  args.reserve(arguments.size() + 1);
  args.push_back(program);
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of args, which must stay unchanged until exec.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid < 0) return run;
  if (pid == 0) {
    ::setpgid(0, 0);
    const int input = ::open("/dev/null", O_RDONLY);
    if (input >= 0) ::dup2(input, 0);
    ::dup2(writeEnds[0].Get(), 1);
    ::dup2(writeEnds[1].Get(), 2);
    ::execvp(program.c_str(), argv.data());
    const char failed = 1;
    [[maybe_unused]] const ssize_t wrote = ::write(startWrite.Get(), &failed, 1);
    ::_exit(127);
  }
  ::setpgid(pid, pid);  // also here, so the group exists whichever side runs first
  // While the parent held a write end itself, its reads would never see end of file.
  writeEnds[0].Close();
  writeEnds[1].Close();
  startWrite.Close();
  char failed = 0;
  ssize_t got = 0;
  do {
    got = ::read(startRead.Get(), &failed, 1);
  } while (got < 0 && errno == EINTR);
  if (got == 1) {
    ::waitpid(pid, nullptr, 0);
    return run;
  }

  // Pipes that a child of the peer still holds after the peer ended are read this long more.
  constexpr std::chrono::seconds kGrace(2);
  auto deadline = std::chrono::steady_clock::now() + limit;
  std::array<std::string*, 2> sinks = {&run.output, &run.errors};
  std::array<bool, 2> open = {true, true};
  int status = 0;
  bool exited = false;
  while (open[0] || open[1] || !exited) {
    if (!exited) {
      const pid_t done = ::waitpid(pid, &status, WNOHANG);
      exited = done == pid || (done < 0 && errno == ECHILD);
      // The minimum only ever shortens the wait: a peer that ends with 10 s left gets 2 s for its
      // pipes, one with 1 s left keeps 1 s.
      if (exited) deadline = std::min(deadline, std::chrono::steady_clock::now() + kGrace);
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      // After the peer's own end, a passed deadline only stops the reading and is no timeout.
      run.timedOut = !exited;
      break;
    }
    if (!open[0] && !open[1]) {  // only the exit is awaited
      ::usleep(10000);
      continue;
    }
    std::array<pollfd, 2> fds{};
    // poll ignores a negative descriptor, so a finished stream cannot wake the loop.
    for (int i = 0; i < 2; ++i) fds[i] = {open[i] ? readEnds[i].Get() : -1, POLLIN, 0};
    const int wait = static_cast<int>(std::min<long long>(left.count(), exited ? 1000 : 50));
    if (::poll(fds.data(), 2, wait) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (!open[i] || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      char buffer[65536];
      const ssize_t got = ::read(readEnds[i].Get(), buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, size_t(got));
      } else if (got == 0 || errno != EINTR) {
        open[i] = false;
      }
    }
  }
  // Whatever the peer left running goes with it.
  ::kill(-pid, SIGKILL);
  if (!exited && ::waitpid(pid, &status, 0) == pid) exited = true;
  if (exited && !run.timedOut && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  return run;
}

}  // namespace testsupport
