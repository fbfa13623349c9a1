#pragma once

// Peer programs of the tests: run one to its end, or keep one serving in the background.

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/PeerRunner.h"

namespace testsupport {

// Runs `program` with `arguments` and waits for it to end (RunPeer with a limit of two
// minutes).
PeerRun RunProgram(const std::string& program, const std::vector<std::string>& arguments);

// Runs Debian's /usr/bin/python3 on `script` (as -c), with `arguments` in sys.argv[1:].
PeerRun RunPython(const std::string& script, const std::vector<std::string>& arguments = {});

// A peer that serves while the test runs: started with an argument vector, its first output
// line (a port, say) read at once, killed and reaped at destruction.
class BackgroundPeer {
 public:
  // Starts `argv[0]` with `argv` and waits up to 30 s for its first line of output.
  explicit BackgroundPeer(const std::vector<std::string>& argv);
  ~BackgroundPeer();
  BackgroundPeer(const BackgroundPeer&) = delete;
  BackgroundPeer& operator=(const BackgroundPeer&) = delete;

  // True while it started and gave its first line.
  bool Started() const { return started_; }
  // The first output line, without its line break.
  const std::string& FirstLine() const { return firstLine_; }
  // Waits up to `seconds` for it to end by itself and gives its further output and exit code;
  // it is killed when it does not end in time.
  PeerRun Finish(int seconds = 60);

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  bool started_ = false;
  std::string firstLine_;
  std::string rest_;
};

}  // namespace testsupport
