/*
 * Launches a child program from an archive entry and checks which copy on disk is started, what
 * the child receives and how it is cleaned up. The fixture packs a probe program as the updater
 * entry and names a report file in the environment; the started probe writes its arguments,
 * environment and descriptors there, and Report() hands them to the test. The archive, the program
 * folder and the data folder are shared by the whole process, so tests that depend on a missing or
 * stale copy set that up themselves.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "astro/archive/CSxArr.h"
#include "astro/archive/tests/SxFixture.h"
#include "core/files/Md5Context.h"
#include "core/memory/StoreLock.h"
#include "core/store/NodeIds.h"
#include "core/text/CodePage1251.h"
#include "messaging/channel/MessagingRuntime.h"
#include "messaging/launch/UpdaterLaunch.h"
#include "messaging/tests/UpdaterProgram.h"
#include "platform/KnownFolders.h"
#include "platform/Process.h"
#include "tests/support/ChildProbe.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;
using filetest::Bytes;
using testsupport::Eventually;
using testsupport::ProcessState;

using frametest::FileStamp;
using frametest::Stamp;

class UpdaterLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    probe_ = filetest::ReadBytes(VELMORA_CHILD_PROBE);
    OpenArchive({{u"UPDATE\\marloupdate", probe_, true},
                 {u"DATA\\other.txt", sxfixture::BytesOf("x"), false}});
    fs::create_directories(program_);
    // The folder starts out without an updater copy, so a launch falls to the data folder unless a
    // test puts a copy here.
    platform::SetProgramFolder(sxfixture::U16(program_) + u"/");
  }
  void TearDown() override {
    // The runtime goes first, as its teardown collects an ended child; the archive is closed after
    // it.
    runtime_.reset();
    CSxArr::Instance().Close();
    platform::SetProgramFolder(u"/");
  }

  void OpenArchive(const std::vector<sxfixture::Item>& items) {
    const fs::path packed = sxfixture::Pack(folder_, items, 1000, "program.bin");
    // A failed ASSERT leaves just this helper, so the calling test would still run on.
    ASSERT_EQ(CSxArr::OpenOwnImage(sxfixture::U16(packed)), CSxArr::kOk);
  }

  // The report of the started probe, once it has ended.
  testsupport::ProbeReport Report() {
    // The wait ends once the report holds a pid.
    EXPECT_TRUE(Eventually([&] {
      const testsupport::ProbeReport report = testsupport::ReadProbeReport(report_);
      return report.pid > 0;
    }));
    const testsupport::ProbeReport report = testsupport::ReadProbeReport(report_);
    // Without the removal, the next Report() in the same test would read this one again.
    fs::remove(report_);
    return report;
  }

  // The values of the environment entries of `name`.
  static std::vector<std::string> Variable(const testsupport::ProbeReport& report,
                                           const std::string& name) {
    // A list is returned because an environment may hold the same name twice, which a single value
    // would hide.
    std::vector<std::string> values;
    for (const std::string& entry : report.environment) {
      if (entry.starts_with(name + "=")) values.push_back(entry.substr(name.size() + 1));
    }
    return values;
  }

  // The order of these fields matters: the later paths are built from folder_, and reportEnv_ from
  // report_. dataCopy_ needs XDG_DATA_HOME to be set when the fixture is built, and keeps that
  // path if a test changes the variable later.
  fs::path folder_ = testsupport::MakeScratchFolder("launch");
  fs::path program_ = folder_ / "program";
  fs::path dataCopy_ = fs::path(getenv("XDG_DATA_HOME")) / "Velmora" / "marloupdate";
  std::string report_ = (folder_ / "report.txt").string();
  testsupport::ScopedEnv reportEnv_{"VELMORA_PROBE_REPORT", report_};
  Bytes probe_;
  std::unique_ptr<MessagingRuntime> runtime_ = std::make_unique<MessagingRuntime>();
};

TEST_F(UpdaterLaunchTest, WritesTheDataFolderCopyAndStartsIt) {
  // The stale value must be replaced in the child's environment, not joined by a second entry,
  // hence the size check below.
  testsupport::ScopedEnv existing(kLocalChannelVariable, "stale");
  fs::remove(dataCopy_);
  ASSERT_TRUE(LaunchUpdater(80, "127.0.0.1"));
  testsupport::ProbeReport report = Report();
  // The port is padded to four digits, so 80 arrives as 0080, while 54321 below is passed as it
  // is.
  EXPECT_EQ(report.arguments,
            (std::vector<std::string>{"marloupdate", "-p", "0080", "-ip", "127.0.0.1"}));
  // The child gets just the standard streams and inherits no other open descriptor of the parent.
  EXPECT_EQ(report.descriptors, (std::set<int>{0, 1, 2}));
  const std::vector<std::string> first = Variable(report, kLocalChannelVariable);
  ASSERT_EQ(first.size(), 1u);
  std::string expected;
  IdToHexA(LocalSessionId().bytes, expected);
  EXPECT_EQ(first[0], expected);
  // The 16-byte session id is written as 32 lowercase hex digits.
  EXPECT_EQ(first[0].size(), 32u);
  EXPECT_TRUE(std::all_of(first[0].begin(), first[0].end(),
                          [](char c) { return std::isxdigit(c) && !std::isupper(c); }));
  EXPECT_EQ(Variable(report, "VELMORA_PROBE_REPORT"), std::vector<std::string>{report_});
  EXPECT_EQ(UpdaterPath(), sxfixture::U16(dataCopy_));
  EXPECT_EQ(filetest::ReadBytes(dataCopy_), probe_);
  EXPECT_EQ(fs::status(dataCopy_).permissions() & fs::perms::all, static_cast<fs::perms>(0755));
  // The md5sum peer agrees with the entry's digest.
  Md5Context entry;
  // The entry is extracted straight into the digest, without a file. md5sum prints 32 hex digits
  // before the file name, which is the part compared.
  ASSERT_TRUE(CSxArr::ExtractEntryTo(kUpdaterEntry, entry));
  const testsupport::PeerRun md5sum =
      testsupport::RunProgram("/usr/bin/md5sum", {dataCopy_.string()});
  EXPECT_EQ(md5sum.output.substr(0, 32), entry.DigestText());

  // A later start compares and reuses the copy; a new session id; the address as UTF-8.
  const FileStamp written = Stamp(dataCopy_);
  // The address is handed over in code page 1251 and must reach the child as UTF-8.
  ASSERT_TRUE(LaunchUpdater(54321, ToCp1251(u"сервер.рф")));
  report = Report();
  EXPECT_EQ(report.arguments,
            (std::vector<std::string>{"marloupdate", "-p", "54321", "-ip", "сервер.рф"}));
  EXPECT_EQ(Stamp(dataCopy_), written);
  const std::vector<std::string> second = Variable(report, kLocalChannelVariable);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NE(second[0], first[0]);
  EXPECT_TRUE(Eventually([] { return !UpdaterRunning(); }));

  // The runtime's teardown collects the ended child.
  EXPECT_EQ(ProcessState(report.pid), 'Z');
  runtime_.reset();
  EXPECT_TRUE(LocalSessionId().IsNull());
  EXPECT_EQ(ProcessState(report.pid), '-');
}

TEST_F(UpdaterLaunchTest, AnUpToDateProgramFolderCopyIsStartedAsItIs) {
  const fs::path copy = program_ / "marloupdate";
  filetest::WriteBytes(copy, probe_);
  fs::permissions(copy, static_cast<fs::perms>(0755));
  const FileStamp before = Stamp(copy);
  // With the data copy removed, its absence at the end shows that nothing was extracted.
  fs::remove(dataCopy_);
  ASSERT_TRUE(LaunchUpdater(80, "127.0.0.1"));
  EXPECT_EQ(Report().arguments[0], "marloupdate");
  EXPECT_EQ(UpdaterPath(), sxfixture::U16(copy));
  EXPECT_EQ(Stamp(copy), before);
  EXPECT_FALSE(fs::exists(dataCopy_));
}

TEST_F(UpdaterLaunchTest, AStaleProgramFolderCopyIsLeftAndTheDataFolderCopyUsed) {
  const fs::path copy = program_ / "marloupdate";
  Bytes sameLength = probe_;
  // Flipping one byte in the middle keeps the length, so a comparison by size would take this copy
  // as current.
  sameLength[sameLength.size() / 2] ^= 0xFF;
  for (const Bytes& stale : {sxfixture::BytesOf("#!/bin/sh\nexit 0\n"), sameLength}) {
    filetest::WriteBytes(copy, stale);
    fs::permissions(copy, static_cast<fs::perms>(0755));
    const FileStamp before = Stamp(copy);
    ASSERT_TRUE(LaunchUpdater(80, "127.0.0.1"));
    EXPECT_EQ(Report().arguments[0], "marloupdate");
    EXPECT_EQ(UpdaterPath(), sxfixture::U16(dataCopy_));
    EXPECT_EQ(filetest::ReadBytes(copy), stale);
    EXPECT_EQ(Stamp(copy), before);
  }
}

TEST_F(UpdaterLaunchTest, AStaleDataFolderCopyIsReplaced) {
  fs::create_directories(dataCopy_.parent_path());
  filetest::WriteBytes(dataCopy_, sxfixture::BytesOf("old updater"));
  // The old mode is not executable, so the check for 0755 shows that the mode is set anew and not
  // kept from the replaced file.
  fs::permissions(dataCopy_, static_cast<fs::perms>(0600));
  ASSERT_TRUE(LaunchUpdater(80, "127.0.0.1"));
  Report();
  EXPECT_EQ(filetest::ReadBytes(dataCopy_), probe_);
  EXPECT_EQ(fs::status(dataCopy_).permissions() & fs::perms::all, static_cast<fs::perms>(0755));
}

TEST_F(UpdaterLaunchTest, WithoutTheDataFolderAnEarlierPathIsUsed) {
  // No folder can be made below a regular file, so the data folder cannot be created while
  // XDG_DATA_HOME points here.
  const fs::path base = folder_ / "base-is-a-file";
  filetest::WriteBytes(base, sxfixture::BytesOf("x"));
  {
    testsupport::ScopedEnv xdg("XDG_DATA_HOME", base.string());
    EXPECT_FALSE(LaunchUpdater(80, "127.0.0.1"));  // no earlier start
  }
  // With the variable restored this start succeeds, and its path is the one the next launch falls
  // back on.
  ASSERT_TRUE(LaunchUpdater(80, "127.0.0.1"));
  Report();
  testsupport::ScopedEnv xdg("XDG_DATA_HOME", base.string());
  ASSERT_TRUE(LaunchUpdater(81, "127.0.0.1"));
  // The new port proves that a second child ran. Its path is still the earlier copy, although the
  // variable now points elsewhere.
  EXPECT_EQ(Report().arguments[2], "0081");
  EXPECT_EQ(UpdaterPath(), sxfixture::U16(dataCopy_));
}

TEST_F(UpdaterLaunchTest, FailuresStartNothing) {
  EXPECT_FALSE(LaunchUpdater(0, "127.0.0.1"));
  EXPECT_FALSE(LaunchUpdater(80, ""));
  {
    platform::ScopedSpawnFault fault;
    EXPECT_FALSE(LaunchUpdater(80, "127.0.0.1"));
  }
  // A stale copy that cannot be replaced (a folder in its place: tests may run as root, for whom
  // no folder is read-only).
  fs::remove_all(dataCopy_);
  // The inner folder keeps the directory from being empty, so a plain file cannot be renamed over
  // it.
  fs::create_directories(dataCopy_ / "inside");
  EXPECT_FALSE(LaunchUpdater(80, "127.0.0.1"));
  fs::remove_all(dataCopy_);
  // An archive without the entry.
  CSxArr::Instance().Close();
  OpenArchive({{u"DATA\\other.txt", sxfixture::BytesOf("x"), false}});
  // Extracting a missing entry reports kNoEntry and, as checked below, leaves no file at the
  // target.
  EXPECT_EQ(CSxArr::ExtractFile(sxfixture::U16(dataCopy_), kUpdaterEntry, true), CSxArr::kNoEntry);
  EXPECT_FALSE(LaunchUpdater(80, "127.0.0.1"));
  EXPECT_FALSE(fs::exists(dataCopy_));
  // Report() is not called in this test, so a child started by one of the attempts would have left
  // its file here.
  EXPECT_FALSE(fs::exists(report_));
}

TEST_F(UpdaterLaunchTest, TerminateAndRelease) {
  // The child inherits this variable and stays alive for the checks; otherwise it could end before
  // UpdaterRunning is asked.
  testsupport::ScopedEnv sleep("VELMORA_PROBE_SLEEP", "60000");
  ASSERT_TRUE(LaunchUpdater(80, "127.0.0.1"));
  const int pid = Report().pid;
  EXPECT_TRUE(UpdaterRunning());
  EXPECT_TRUE(TerminateUpdater());
  EXPECT_FALSE(UpdaterRunning());
  // There is no waiting here: TerminateUpdater has to end and collect the child before it returns.
  EXPECT_EQ(ProcessState(pid), '-');
  ASSERT_TRUE(LaunchUpdater(80, "127.0.0.1"));
  const int second = Report().pid;
  // Releasing forgets the child without ending it. UpdaterRunning turns false while the process
  // lives on, so the test has to kill it by pid.
  ReleaseUpdater();
  EXPECT_FALSE(UpdaterRunning());
  kill(second, SIGKILL);
  // The signal takes effect at some later moment, so the disappearance is polled for.
  EXPECT_TRUE(Eventually([&] { return ProcessState(second) == '-'; }));
}

}  // namespace
