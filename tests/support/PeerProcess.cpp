#include "tests/support/PeerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

namespace {

int64_t NowMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Starts `argv` with its output (and, when `errors` is not null, its error stream) on pipes.
pid_t Spawn(const std::vector<std::string>& argv, int& output, int* errors) {
  int out[2];
  int err[2] = {-1, -1};
  if (pipe2(out, O_CLOEXEC) != 0) return -1;
  if (errors && pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  if (errors) posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (errors) close(err[1]);
  output = out[0];
  if (errors) *errors = err[0];
  return pid;
}

// Reads `fds` into `texts` until every one is at its end or `deadline` (ms) passes; false then.
bool Drain(std::vector<int> fds, std::vector<std::string*> texts, int64_t deadline,
           bool stopAtLine = false) {
  char buffer[4096];
  for (;;) {
    std::vector<pollfd> open;
    for (int fd : fds) {
      if (fd >= 0) open.push_back({fd, POLLIN, 0});
    }
    if (open.empty()) return true;
    const int64_t left = deadline - NowMs();
    if (left <= 0) return false;
    if (poll(open.data(), open.size(), static_cast<int>(left)) < 0) continue;
    for (size_t i = 0; i < fds.size(); ++i) {
      if (fds[i] < 0) continue;
      pollfd* p = nullptr;
      for (pollfd& o : open) {
        if (o.fd == fds[i]) p = &o;
      }
      if (!p || !p->revents) continue;
      const ssize_t n = read(fds[i], buffer, sizeof buffer);
      if (n <= 0) {
        fds[i] = -1;
        continue;
      }
      texts[i]->append(buffer, static_cast<size_t>(n));
      if (stopAtLine && texts[i]->find('\n') != std::string::npos) return true;
    }
  }
}

int Reap(pid_t pid, int64_t deadline) {
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0) return -1;
    if (NowMs() >= deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    usleep(2000);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

PeerRun RunProgram(const std::string& program, const std::vector<std::string>& arguments) {
  return RunPeer(program, arguments, std::chrono::minutes(2));
}

PeerRun RunPython(const std::string& script, const std::vector<std::string>& arguments) {
  std::vector<std::string> all = {"-c", script};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return RunProgram("/usr/bin/python3", all);
}

BackgroundPeer::BackgroundPeer(const std::vector<std::string>& argv) {
  pid_ = Spawn(argv, output_, nullptr);
  if (pid_ < 0) return;
  std::string text;
  Drain({output_}, {&text}, NowMs() + 30000, true);
  const size_t end = text.find('\n');
  if (end == std::string::npos) return;
  firstLine_ = text.substr(0, end);
  rest_ = text.substr(end + 1);
  started_ = true;
}

PeerRun BackgroundPeer::Finish(int seconds) {
  PeerRun run;
  if (pid_ < 0) return run;
  const int64_t deadline = NowMs() + seconds * 1000;
  run.output = rest_;
  Drain({output_}, {&run.output}, deadline);
  run.exitCode = Reap(pid_, deadline);
  pid_ = -1;
  close(output_);
  output_ = -1;
  return run;
}

BackgroundPeer::~BackgroundPeer() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    int status;
    waitpid(pid_, &status, 0);
  }
  if (output_ >= 0) close(output_);
}

}  // namespace testsupport
