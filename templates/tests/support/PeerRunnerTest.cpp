// The runner of peer programs: output, errors and status of a peer, and a peer that outlives
// its limit taken down with what it started.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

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
  EXPECT_EQ(run.exitCode, 127);
  EXPECT_FALSE(run.timedOut);
}

TEST(RunPeer, APeerPastItsLimitGoesWithItsChild) {
  const std::filesystem::path pidFile =
      std::filesystem::temp_directory_path() / ("peer-child-" + std::to_string(::getpid()));
  const auto start = std::chrono::steady_clock::now();
  const PeerRun run = RunPeer(
      "/bin/sh", {"-c", "sleep 60 & echo $! > '" + pidFile.string() + "'; wait"},
      std::chrono::seconds(1));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(run.timedOut);
  EXPECT_EQ(run.exitCode, -1);
  EXPECT_LT(took, std::chrono::seconds(10));
  std::ifstream file(pidFile);
  int child = 0;
  ASSERT_TRUE(file >> child);
  std::filesystem::remove(pidFile);
  // The child is killed with the group; give the system a moment to reap it.
  for (int i = 0; i < 100 && Running(child); ++i) ::usleep(10000);
  EXPECT_FALSE(Running(child));
}

TEST(RunPeer, AChildLeftBehindByAFinishedPeerIsEnded) {
  const std::filesystem::path pidFile =
      std::filesystem::temp_directory_path() / ("peer-left-" + std::to_string(::getpid()));
  const PeerRun run = RunPeer(
      "/bin/sh", {"-c", "sleep 60 & echo $! > '" + pidFile.string() + "'; echo done"},
      std::chrono::seconds(30));
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "done\n");
  std::ifstream file(pidFile);
  int child = 0;
  ASSERT_TRUE(file >> child);
  std::filesystem::remove(pidFile);
  for (int i = 0; i < 100 && Running(child); ++i) ::usleep(10000);
  EXPECT_FALSE(Running(child));
}

}  // namespace
