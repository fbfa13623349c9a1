#pragma once

// Runs a peer program of a test (a reference tool the output is compared with) under a time
// limit, in a process group of its own that is killed whole when the limit passes or the peer
// ends, so that nothing it started outlives the run.

#include <chrono>
#include <string>
#include <vector>

namespace testsupport {

// What a peer program did.
struct PeerRun {
  int exitCode = -1;      // -1 when it could not be started, was killed or did not end normally
  bool timedOut = false;  // the limit passed and the peer's group was killed
  std::string output;     // its standard output
  std::string errors;     // its standard error
};

// Runs `program` (a path, or a name looked up in PATH) with `arguments`, standard input from
// /dev/null, and waits at most `limit` for it and its pipes.
PeerRun RunPeer(const std::string& program, const std::vector<std::string>& arguments,
                std::chrono::milliseconds limit);

}  // namespace testsupport
