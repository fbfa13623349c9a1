// The runner of peer programs: output, errors and status of a peer, and a peer that outlives
// its limit taken down with what it started.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "tests/support/PeerRunner.h"

namespace {

using testsupport::PeerRun;
using testsupport::RunPeer;

// Whether process `pid` still runs (a zombie waiting for its parent does not).
bool Running(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// A file for the pid of the peer's child.
std::filesystem::path PidFile(const std::string& name) {
  return std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
}

// Whether the process whose pid `pidFile` holds is gone (waiting a moment for it to be reaped);
// the file is removed.
bool ChildGone(const std::filesystem::path& pidFile) {
  std::ifstream file(pidFile);
  int child = 0;
  const bool read = static_cast<bool>(file >> child);
  std::filesystem::remove(pidFile);
  if (!read) return false;
  for (int i = 0; i < 100 && Running(child); ++i) ::usleep(10000);
  return !Running(child);
}

TEST(RunPeer, GivesOutputErrorsAndStatus) {
  const PeerRun run = RunPeer("/bin/sh", {"-c", "echo out; echo err >&2; exit 3"},
                              std::chrono::seconds(20));
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.output, "out\n");
  EXPECT_EQ(run.errors, "err\n");
}

TEST(RunPeer, ReadsMoreThanAPipeHolds) {
  const PeerRun run =
      RunPeer("/bin/sh", {"-c", "head -c 1000000 /dev/zero | tr '\\0' x"}, std::chrono::seconds(20));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, std::string(1000000, 'x'));
}

TEST(RunPeer, AProgramThatCannotStartFails) {
  const PeerRun run = RunPeer("/nonexistent/peer", {}, std::chrono::seconds(5));
  EXPECT_EQ(run.exitCode, -1);
  EXPECT_FALSE(run.timedOut);
}

TEST(RunPeer, APeerPastItsLimitGoesWithItsChild) {
  const std::filesystem::path pidFile = PidFile("peer-child");
  const auto start = std::chrono::steady_clock::now();
  const PeerRun run = RunPeer(
      "/bin/sh", {"-c", "sleep 60 & echo $! > '" + pidFile.string() + "'; wait"},
      std::chrono::seconds(1));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(run.timedOut);
  EXPECT_EQ(run.exitCode, -1);
  EXPECT_LT(took, std::chrono::seconds(10));
  EXPECT_TRUE(ChildGone(pidFile));
}

TEST(RunPeer, AChildLeftBehindByAFinishedPeerIsEnded) {
  const std::filesystem::path pidFile = PidFile("peer-left");
  const PeerRun run = RunPeer(
      "/bin/sh", {"-c", "sleep 60 & echo $! > '" + pidFile.string() + "'; echo done"},
      std::chrono::seconds(30));
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "done\n");
  EXPECT_TRUE(ChildGone(pidFile));
}

}  // namespace
