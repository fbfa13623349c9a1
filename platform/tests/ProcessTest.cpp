#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/Process.h"
#include "tests/support/ChildProbe.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;
using platform::Process;
using testsupport::Eventually;
using testsupport::ProcessState;

class ProcessTest : public ::testing::Test {
 protected:
  fs::path folder_ = testsupport::MakeScratchFolder("process");
  std::string report_ = (folder_ / "report.txt").string();
  testsupport::ScopedEnv reportEnv_{"VELMORA_PROBE_REPORT", report_};
};

TEST_F(ProcessTest, ArgumentsEnvironmentAndOnlyTheStandardDescriptors) {
  testsupport::ScopedEnv existing("VELMORA_PROBE_EXTRA", "old");
  const int stray = open("/dev/null", O_RDONLY);  // inheritable
  ASSERT_GE(stray, 3);
  Process child;
  ASSERT_TRUE(child.Start(VELMORA_CHILD_PROBE, {"-p", "0080", "a b; $(x)"},
                          {{"VELMORA_PROBE_EXTRA", "new"}, {"VELMORA_PROBE_ADDED", "1"}}));
  close(stray);
  ASSERT_TRUE(Eventually([&] { return child.HasExited(); }));
  const testsupport::ProbeReport report = testsupport::ReadProbeReport(report_);
  ASSERT_TRUE(report.read);
  EXPECT_EQ(report.arguments,
            (std::vector<std::string>{"velmora_childprobe", "-p", "0080", "a b; $(x)"}));
  EXPECT_EQ(
      std::count(report.environment.begin(), report.environment.end(), "VELMORA_PROBE_EXTRA=new"),
      1);
  EXPECT_EQ(
      std::count_if(report.environment.begin(), report.environment.end(),
                    [](const std::string& e) { return e.starts_with("VELMORA_PROBE_EXTRA="); }),
      1);
  EXPECT_EQ(
      std::count(report.environment.begin(), report.environment.end(), "VELMORA_PROBE_ADDED=1"), 1);
  EXPECT_EQ(std::count(report.environment.begin(), report.environment.end(),
                       "VELMORA_PROBE_REPORT=" + report_),
            1);
  EXPECT_EQ(report.descriptors, (std::set<int>{0, 1, 2}));
  const int pid = child.Pid();
  EXPECT_EQ(ProcessState(pid), 'Z');  // ended, not yet collected
  EXPECT_TRUE(child.Terminate());     // an ended child counts as terminated
  EXPECT_FALSE(child.Held());
  EXPECT_EQ(ProcessState(pid), '-');
}

TEST_F(ProcessTest, HasExitedAndTerminate) {
  testsupport::ScopedEnv sleep("VELMORA_PROBE_SLEEP", "60000");
  Process child;
  ASSERT_TRUE(child.Start(VELMORA_CHILD_PROBE, {}));
  const int pid = child.Pid();
  EXPECT_GT(pid, 0);
  EXPECT_FALSE(child.HasExited());
  EXPECT_TRUE(child.Terminate());
  EXPECT_TRUE(child.HasExited());
  EXPECT_EQ(ProcessState(pid), '-');
  EXPECT_TRUE(child.Terminate());  // none held
}

TEST_F(ProcessTest, ReleasedChildrenAreCollectedByTheReaper) {
  testsupport::ScopedEnv sleep("VELMORA_PROBE_SLEEP", "100");
  std::vector<int> pids;
  for (int round = 0; round < 2; ++round) {
    {
      Process released;
      ASSERT_TRUE(released.Start(VELMORA_CHILD_PROBE, {}));
      pids.push_back(released.Pid());
      released.Release();
      EXPECT_FALSE(released.Held());
      Process dropped;  // a handle going out of scope is released too
      ASSERT_TRUE(dropped.Start(VELMORA_CHILD_PROBE, {}));
      pids.push_back(dropped.Pid());
      Process moved = std::move(dropped);
      EXPECT_FALSE(dropped.Held());
      EXPECT_TRUE(moved.Held());
    }
    for (int pid : pids) EXPECT_TRUE(Eventually([pid] { return ProcessState(pid) == '-'; })) << pid;
    platform::StopProcessReaper();  // the next release starts it again
  }
}

TEST_F(ProcessTest, DetachedStart) {
  ASSERT_TRUE(Process::StartDetached(VELMORA_CHILD_PROBE, {"-x"}));
  ASSERT_TRUE(
      Eventually([&] { return testsupport::ReadProbeReport(report_).arguments.size() == 2; }));
  EXPECT_EQ(testsupport::ReadProbeReport(report_).arguments[1], "-x");
  platform::StopProcessReaper();
}

TEST_F(ProcessTest, FailedStartsHoldNothing) {
  Process child;
  EXPECT_FALSE(child.Start((folder_ / "missing").string(), {}));
  EXPECT_FALSE(child.Held());
  {
    platform::ScopedSpawnFault fault;
    EXPECT_FALSE(child.Start(VELMORA_CHILD_PROBE, {}));
    EXPECT_FALSE(Process::StartDetached(VELMORA_CHILD_PROBE, {}));
  }
  EXPECT_FALSE(child.Held());
  EXPECT_FALSE(fs::exists(report_));
}

}  // namespace
