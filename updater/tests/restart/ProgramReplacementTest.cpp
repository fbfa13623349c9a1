/*
 * Runs the replacement of a program file against a real child process and real files in scratch
 * folders. The base fixture leaves a finished download beside the old target; a test then accepts
 * the restart, picks the moment the child ends and runs ReplaceProgramFile on the poll thread. A
 * hook receives each wait, so tests can count the waits and act in the middle of one. The result
 * is read from the target, the temporary files, the marker the new program writes, the dialog and
 * the message box.
 */
#include "updater/restart/ProgramReplacement.h"

#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "updater/download/DownloadAbort.h"
#include "updater/restart/RestartQuestion.h"
#include "updater/tests/restart/RestartFixture.h"

namespace {

namespace fs = std::filesystem;
using frametest::Hex;
using restarttest::FileText;
using restarttest::TempFiles;

// Waits up to 20 s for `path` to hold a whole line.
std::string WaitForLine(const fs::path& path) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < end) {
    const std::string text = FileText(path);
    // The shell creates the marker before echo writes to it, so the file can exist and still be
    // empty; the newline shows that the line is complete.
    if (!text.empty() && text.back() == '\n') return text;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {};
}

class ProgramReplacementTest : public restarttest::RestartFixture {
 protected:
  void SetUp() override {
    RestartFixture::SetUp();
    // The main program: a process that runs until the test ends it.
    ASSERT_TRUE(mainProgram_.Start("/bin/sleep", {"60"}));
    WatchMainProgram(mainProgram_.Pid());
    // The wait is recorded before onWait_ runs, so the first wait passes 1. The hook captures
    // this; the base TearDown removes it before the members go.
    SetReplacementWait([this](std::chrono::milliseconds wait) {
      waits_.push_back(wait.count());
      if (onWait_) onWait_(static_cast<int>(waits_.size()));
    });
  }
  void TearDown() override {
    mainProgram_.Terminate();
    RestartFixture::TearDown();
  }

  // The user answered Yes to the question of a verified download.
  void AcceptRestart() {
    OnPollThread([] { AnswerRestartQuestion(platform::IDYES); });
    // Takes the message that the answer sends off the router, so that a later Received() gets the
    // one sent by the replacement.
    ASSERT_FALSE(Received().empty());
  }

  // Ends the main program at the `n`-th wait.
  void EndMainProgramAtWait(int n) {
    onWait_ = [this, n](int wait) {
      if (wait == n) mainProgram_.Terminate();
    };
  }

  // Needs AcceptRestart first, or the next message would not be the bye. Received() strips the
  // identity, which leaves the session id and the bye code.
  void ExpectAbortedWithTheBox() {
    const auto asked = presenter_.Asked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, u"Не удалось выполнить загрузку файла.");
    EXPECT_EQ(asked[0].caption, u"Ошибка загрузки");
    EXPECT_EQ(Received(), (std::vector<frametest::Bytes>{session_, Hex("17 00 00 E5 CF")}));
    EXPECT_TRUE(TempFiles(folder_).empty());
    EXPECT_FALSE(fs::exists(marker_));
  }

  platform::Process mainProgram_;
  // In milliseconds; filled on the poll thread and read once OnPollThread has returned.
  std::vector<long> waits_;
  std::function<void(int)> onWait_;
};

TEST_F(ProgramReplacementTest, ReplacesTheFileOnceTheMainProgramEndedAndStartsIt) {
  AcceptRestart();
  EndMainProgramAtWait(2);
  OnPollThread([] { ReplaceProgramFile(); });
  // The child outlives the first wait and ends in the second, hence two entries.
  EXPECT_EQ(waits_, (std::vector<long>{1200, 1200}));
  EXPECT_EQ(FileText(target_), NewProgram());
  // The mode is that of the old target, not the 0600 of the temporary file.
  EXPECT_EQ(fs::status(target_).permissions(), fs::perms(0750));
  EXPECT_TRUE(TempFiles(folder_).empty());
  EXPECT_EQ(WaitForLine(marker_), "0\n");  // started with no arguments
  EXPECT_EQ(dialog_.ended, std::vector<int>{0});
  EXPECT_TRUE(presenter_.Asked().empty());
}

TEST_F(ProgramReplacementTest, AMainProgramThatNeverEndsKeepsTheOldFile) {
  AcceptRestart();
  OnPollThread([] { ReplaceProgramFile(); });
  // With no onWait_ set the child keeps running: nine waits, 10.8 s in all, are the limit before
  // the abort.
  EXPECT_EQ(waits_, std::vector<long>(9, 1200));
  EXPECT_EQ(FileText(target_), "old program");
  ExpectAbortedWithTheBox();
}

TEST_F(ProgramReplacementTest, FinishBeforeAnyDownloadDoesNothing) {
  {
    StoreLockGuard lock;
    TheDownloadState().tempPath.clear();
  }
  OnPollThread([] { AnswerRestartQuestion(platform::IDYES); });
  // With the main program gone, a wait for it cannot be why nothing happens.
  mainProgram_.Terminate();
  OnPollThread([] { ReplaceProgramFile(); });
  EXPECT_EQ(FileText(target_), "old program");
  EXPECT_TRUE(presenter_.Asked().empty());
  EXPECT_TRUE(dialog_.ended.empty());
}

TEST_F(ProgramReplacementTest, FinishWithoutTheUsersYesDoesNothing) {
  mainProgram_.Terminate();
  OnPollThread([] { ReplaceProgramFile(); });
  EXPECT_EQ(FileText(target_), "old program");
  // The download is neither moved nor deleted.
  EXPECT_EQ(FileText(temp_), NewProgram());
  EXPECT_TRUE(dialog_.ended.empty());
}

TEST_F(ProgramReplacementTest, AMissingTargetGetsTheNewFileWithMode0755) {
  fs::remove(target_);
  AcceptRestart();
  mainProgram_.Terminate();
  OnPollThread([] { ReplaceProgramFile(); });
  EXPECT_TRUE(waits_.empty());
  EXPECT_EQ(FileText(target_), NewProgram());
  // There is no old file to take a mode from, and the download itself has 0600.
  EXPECT_EQ(fs::status(target_).permissions(), fs::perms(0755));
  EXPECT_EQ(WaitForLine(marker_), "0\n");
  EXPECT_EQ(dialog_.ended, std::vector<int>{0});
}

TEST_F(ProgramReplacementTest, AFailedRenameAbortsAndKeepsTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "a read-only folder does not stop root";
  AcceptRestart();
  mainProgram_.Terminate();
  // Renaming needs write permission on the folder, whatever the files' own modes are. Deleting
  // does too, so the temporary file cannot go either and ExpectAbortedWithTheBox would not fit
  // here.
  fs::permissions(folder_, fs::perms(0555));
  OnPollThread([] { ReplaceProgramFile(); });
  fs::permissions(folder_, fs::perms(0755));
  EXPECT_EQ(FileText(target_), "old program");
  EXPECT_FALSE(fs::exists(marker_));
}

TEST_F(ProgramReplacementTest, ARenameOntoAFolderAbortsAndKeepsTheFolder) {
  fs::remove(target_);
  fs::create_directory(target_);
  // A file cannot be renamed onto a folder; the content shows that the folder was not emptied to
  // make room.
  std::ofstream(target_ / "inside") << "kept";
  AcceptRestart();
  mainProgram_.Terminate();
  OnPollThread([] { ReplaceProgramFile(); });
  EXPECT_EQ(FileText(target_ / "inside"), "kept");
  ExpectAbortedWithTheBox();
}

TEST_F(ProgramReplacementTest, CancelDuringAWaitReplacesNothing) {
  AcceptRestart();
  onWait_ = [this](int wait) {
    if (wait == 3) {
      AbortDownload(false);  // Cancel while the lock is free
      // The child ends right after the cancel, so when this wait returns only the cancel can hold
      // back the replacement.
      mainProgram_.Terminate();
    }
  };
  OnPollThread([] { ReplaceProgramFile(); });
  EXPECT_EQ(waits_.size(), 3u);
  EXPECT_EQ(FileText(target_), "old program");
  EXPECT_TRUE(TempFiles(folder_).empty());
  EXPECT_TRUE(presenter_.Asked().empty());
  EXPECT_FALSE(fs::exists(marker_));
}

}  // namespace
