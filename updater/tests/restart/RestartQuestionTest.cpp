/*
 * Checks the restart question: its wording, and what each answer sends to the main program, does
 * to the dialog and leaves on disk. Each test scripts the answer first, posts the question on the
 * poll thread, then reads the recorded boxes, messages and files. After a No or a cancel, a late
 * ReplaceProgramFile() must leave the old program in place.
 */
#include "updater/restart/RestartQuestion.h"

#include "platform/MessageBox.h"
#include "updater/download/DownloadAbort.h"
#include "updater/tests/restart/RestartFixture.h"

namespace {

using frametest::Hex;
using restarttest::FileText;
using restarttest::TempFiles;

class RestartQuestionTest : public restarttest::RestartFixture {};

TEST_F(RestartQuestionTest, AsksWithTheTargetsName) {
  presenter_.Script({platform::IDNO});
  OnPollThread([] { PostRestartQuestion(); });
  const auto asked = presenter_.Asked();
  // ASSERT ends the test here if no box was shown, since asked[0] below would read past the end.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text,
            u"Для завершения обновления требуется перезапустить программу velmora.\n"
            u"Выполнить перезапуск?");
  EXPECT_EQ(asked[0].caption, u"Загрузка обновлений velmora");
  EXPECT_EQ(asked[0].flags, 0x1044u);
}

TEST_F(RestartQuestionTest, YesAsksTheMainProgramToCloseAndKeepsTheDialog) {
  presenter_.Script({platform::IDYES});
  OnPollThread([] { PostRestartQuestion(); });
  EXPECT_EQ(Received(), (std::vector<frametest::Bytes>{session_, Hex("17 40 61 1A D1")}));
  EXPECT_TRUE(dialog_.ended.empty());
  StoreLockGuard lock;
  EXPECT_TRUE(TheDownloadState().restartAccepted);
}

TEST_F(RestartQuestionTest, NoSaysByeEndsTheDialogAndLeavesTheVerifiedFile) {
  presenter_.Script({platform::IDNO});
  OnPollThread([] { PostRestartQuestion(); });
  EXPECT_EQ(Received(), (std::vector<frametest::Bytes>{session_, Hex("17 00 00 E5 CF")}));
  // The braces make a list with one entry, 0, not an empty list: the dialog ended exactly once.
  EXPECT_EQ(dialog_.ended, std::vector<int>{0});
  EXPECT_EQ(TempFiles(folder_), std::vector<restarttest::fs::path>{temp_});
  EXPECT_EQ(FileText(temp_), NewProgram());
  EXPECT_EQ(FileText(target_), "old program");
  // A finish that comes anyway replaces nothing.
  OnPollThread([] { ReplaceProgramFile(); });
  EXPECT_EQ(FileText(target_), "old program");
  EXPECT_TRUE(presenter_.Asked().size() == 1u);
}

TEST_F(RestartQuestionTest, CancelWhileWaitingForFinishAbortsWithoutABox) {
  presenter_.Script({platform::IDYES});
  OnPollThread([] { PostRestartQuestion(); });
  // This call also takes out the close request, so the list checked after the abort holds only
  // what came later.
  ASSERT_FALSE(Received().empty());
  AbortDownload(false);  // what Cancel does
  EXPECT_EQ(Received(), (std::vector<frametest::Bytes>{session_, Hex("17 00 00 E5 CF")}));
  EXPECT_EQ(dialog_.ended, std::vector<int>{0});
  // Unlike a No, which keeps the verified file, the abort removes it.
  EXPECT_TRUE(TempFiles(folder_).empty());
  OnPollThread([] { ReplaceProgramFile(); });
  EXPECT_EQ(FileText(target_), "old program");
  EXPECT_EQ(presenter_.Asked().size(), 1u);  // the question alone
}

}  // namespace
