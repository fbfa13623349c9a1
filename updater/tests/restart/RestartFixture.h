#pragma once

// The fixture of the restart tests: running links whose local peer is a ROUTER of the test, a
// recorded dialog, a scripted presenter and a verified download waiting in the target folder.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zmq.h>

#include <filesystem>
#include <functional>
#include <future>
#include <fstream>
#include <string>
#include <vector>

#include "core/memory/StoreLock.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "messaging/channel/MessagingRuntime.h"
#include "messaging/frames/CTypedMessage.h"
#include "messaging/tests/FrameTestSupport.h"
#include "messaging/tests/LocalLinkGate.h"
#include "platform/OsPath.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TempHome.h"
#include "updater/download/DownloadState.h"
#include "updater/links/UpdateLinks.h"
#include "updater/restart/MainProgramWatch.h"
#include "updater/restart/ProgramReplacement.h"

namespace restarttest {

namespace fs = std::filesystem;

inline const Guid kSession = Guid::FromFields(0x0A0B0C0D, 0x1122, 0x3344, {9, 8, 7, 6, 5, 4, 3, 2});

// Records what the handler asks of the dialog.
class RecordedDialog : public DownloadDialogSteps {
 public:
  void EndDialog(int result) override { ended.push_back(result); }
  void StopWatchdog() override { ++watchdogStops; }
  std::vector<int> ended;
  int watchdogStops = 0;
};

inline std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const fs::path& path, const std::string& text, fs::perms mode) {
  std::ofstream(path, std::ios::binary) << text;
  fs::permissions(path, mode);
}

// The temporary files of the download in `folder`.
inline std::vector<fs::path> TempFiles(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("MRT", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".TMP") {
      found.push_back(entry.path());
    }
  }
  return found;
}

class RestartFixture : public ::testing::Test {
 protected:
  // The new program: writes the count of its arguments to the marker beside it.
  std::string NewProgram() const {
    return "#!/bin/sh\necho \"$#\" > '" + marker_.string() + "'\n";
  }

  void SetUp() override {
    RegWriteString(kRegUpdateServiceKey, u"not a key");
    ASSERT_GT(main_.Port(), 0);
    ASSERT_EQ(StartUpdateLinks(runtime_, main_.Port(), "127.0.0.1", kSession), 0);
    CTypedMessage hello;
    ASSERT_TRUE(hello.Receive(router_));
    identity_ = frametest::Part(hello, 0);
    session_ = frametest::Part(hello, 1);

    target_ = folder_ / "velmora";
    WriteFile(target_, "old program", fs::perms(0750));
    temp_ = folder_ / "MRTa1b2c3.TMP";
    WriteFile(temp_, NewProgram(), fs::perms(0600));
    StoreLockGuard lock;
    DownloadState& state = TheDownloadState();
    ResetDownloadState(state);
    state.runEnded = false;
    state.dialog = &dialog_;
    state.targetPath = platform::FromOsPath(target_.string());
    state.targetName = u"velmora";
    state.targetFolder = platform::FromOsPath(folder_.string() + "/");
    state.tempPath = platform::FromOsPath(temp_.string());
    state.completed = true;  // the whole file passed its check
  }

  void TearDown() override {
    ShutdownNetwork();
    SetReplacementWait(nullptr);
    StopWatchingMainProgram();
    StoreLockGuard lock;
    DownloadState& state = TheDownloadState();
    ResetDownloadState(state);
    state.dialog = nullptr;
    state.tempPath.clear();
    state.runEnded = false;
  }

  // The next message the main program's side received, without its identity part; empty when
  // none came within `milliseconds`.
  std::vector<std::vector<uint8_t>> Received(int milliseconds = 20000) {
    zmq_setsockopt(router_, ZMQ_RCVTIMEO, &milliseconds, sizeof milliseconds);
    CTypedMessage message;
    if (!message.Receive(router_)) return {};
    std::vector<std::vector<uint8_t>> parts;
    for (size_t i = 0; i < message.Count(); ++i) parts.push_back(frametest::Part(message, i));
    EXPECT_EQ(parts.front(), identity_);
    parts.erase(parts.begin());
    return parts;
  }

  // Runs `work` on the poll thread and waits for it.
  void OnPollThread(std::function<void()> work) {
    std::promise<void> done;
    ASSERT_TRUE(PostToLinks([&] {
      work();
      done.set_value();
    }));
    done.get_future().wait();
  }

  fs::path folder_ = testsupport::MakeScratchFolder("program");
  fs::path marker_ = testsupport::MakeScratchFolder("marker") / "started.txt";
  fs::path target_;
  fs::path temp_;
  MessagingRuntime runtime_;
  frametest::MainProgramRouter main_{runtime_.LocalContext(), kSession};
  void* router_ = main_.Socket();
  std::vector<uint8_t> identity_;
  std::vector<uint8_t> session_;  // the session id's frame
  RecordedDialog dialog_;
  testsupport::ScriptedPresenter presenter_;
};

}  // namespace restarttest
