/*
 * Tests the updater's dialog together with the shared download state: its layout, the ways it
 * closes and what the main program hears of it. The dialog enters itself in TheDownloadState and
 * its watchdog reads the scripted clock; an abort ends the dialog through that entry and shows at
 * most one box in a run. A second fixture opens real links to a router in the main program's
 * place, so that the bye can be read as it arrives. The state belongs to the whole process, so
 * SetUp restores it before each test.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <zmq.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "core/memory/StoreLock.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "messaging/channel/MessagingRuntime.h"
#include "messaging/frames/CTypedMessage.h"
#include "messaging/tests/FrameTestSupport.h"
#include "messaging/tests/LocalLinkGate.h"
#include "platform/OsPath.h"
#include "platform/TickClock.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TempHome.h"
#include "ui/common/DialogUnits.h"
#include "ui/common/ProgramIcon.h"
#include "updater/app/UpdaterIdentity.h"
#include "updater/dialogs/CMainDlg.h"
#include "updater/download/DownloadAbort.h"
#include "updater/links/UpdateLinks.h"

namespace {

namespace fs = std::filesystem;

class CMainDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StoreLockGuard lock;
    DownloadState& state = TheDownloadState();
    // An abort in an earlier test leaves the run ended, and a dialog opened in an ended run closes
    // at once.
    state.runEnded = false;
    state.dialog = nullptr;
    state.tempPath.clear();
    // Sets the clocks to the scripted 1000, the start from which the tests count the watchdog's
    // limits.
    ResetDownloadState(state);
  }

  // Declared before clock_, whose callback reads it: members are destroyed in reverse order, so
  // the callback goes first. It is atomic because a watchdog thread may read it while the test
  // changes it.
  std::atomic<uint32_t> now_{1000};
  platform::ScopedTickClock clock_{[this] { return now_.load(); }};
  testsupport::ScriptedPresenter boxes_;
};

TEST_F(CMainDlgTest, LayoutAndControls) {
  CMainDlg dialog(u"");
  ASSERT_TRUE(dialog.OnInitDialog());
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Загрузка обновлений"));
  EXPECT_EQ(dialog.pos(), QPoint(0, 0));
  const QFont font(QStringLiteral("DejaVu Sans"), 8);
  // The expected sizes are worked out from dialog units with the same font, so the test holds
  // whatever pixel size that font has on the machine.
  EXPECT_EQ(dialog.size(), DialogUnitsToPixels(font, QRect(0, 0, 172, 72)).size());
  // The controls are found by their ids written as text: 1001 is the status line, 1000 the bar and
  // 2 the Cancel button.
  auto* status = dialog.findChild<QLabel*>(QStringLiteral("1001"));
  auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("1000"));
  auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("2"));
  ASSERT_TRUE(status && bar && cancel);
  EXPECT_EQ(status->text(), QString());
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 100);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
  EXPECT_EQ(bar->geometry(), DialogUnitsToPixels(font, QRect(7, 25, 158, 14)));
  EXPECT_TRUE(dialog.Watchdog().Running());
  EXPECT_EQ(TheDownloadState().dialog, &dialog);
  // Opening the dialog leaves the clocks as the last reset set them.
  now_ = 5000;
  CMainDlg second(u"");
  second.OnInitDialog();
  // Still the 1000 from SetUp although the second dialog opened at 5000. A dialog that reset the
  // clocks would grant the watchdog a fresh wait.
  EXPECT_EQ(TheDownloadState().resetClock, 1000u);
}

TEST_F(CMainDlgTest, TheDialogAndTheApplicationCarryTheProgramsIconAndVersion) {
  const QImage program = ProgramIcon().pixmap(32, 32).toImage();
  // QIcon has no comparison of its own, so pictures of 32 by 32 pixels are compared; without this
  // check two missing icons would pass as equal.
  ASSERT_FALSE(program.isNull());
  CMainDlg dialog(u"");
  EXPECT_EQ(dialog.windowIcon().pixmap(32, 32).toImage(), program);
  InstallUpdaterIdentity();
  EXPECT_EQ(QApplication::windowIcon().pixmap(32, 32).toImage(), program);
  EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral("1.1.0.23"));
  EXPECT_EQ(QCoreApplication::organizationName(), QStringLiteral("Ostrel"));
  EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("MarloUpdate"));
}

// Chunks can arrive before there is a dialog to tell, so OnInitDialog has to take the title, the
// range and the position from the state.
TEST_F(CMainDlgTest, ATransferBegunBeforeTheDialogShowsWhenItOpens) {
  const fs::path folder = testsupport::MakeScratchFolder("early");
  {
    StoreLockGuard lock;
    DownloadState& state = TheDownloadState();
    state.tempPath = platform::FromOsPath((folder / "MRT000001.TMP").string());
    state.tempFile = CFileDescriptor(open((folder / "MRT000001.TMP").c_str(), O_RDWR | O_CREAT, 0600));
    state.fileName = u"velmora";
    // More than 16 bits can hold: a count cut to that width would show as 4464.
    state.chunkCount = 70000;
    state.received = 12;
  }
  CMainDlg dialog(u"");
  ASSERT_TRUE(dialog.OnInitDialog());
  // Delivers anything the dialog has queued before its widgets are read.
  QCoreApplication::processEvents();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Загрузка файла velmora"));
  auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("1000"));
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->maximum(), 70000);
  EXPECT_EQ(bar->value(), 12);
  StoreLockGuard lock;
  ResetDownloadState(TheDownloadState());
}

// One pass each for the Cancel button, the Escape key and closing the window; all three must
// return 0, delete the temporary file and ask nothing.
TEST_F(CMainDlgTest, CancelEscapeAndCloseAbortWithoutABox) {
  const fs::path folder = testsupport::MakeScratchFolder("cancel");
  for (int way = 0; way < 3; ++way) {
    const fs::path temp = folder / ("update" + std::to_string(way) + ".tmp");
    std::ofstream(temp) << "part";
    {
      StoreLockGuard lock;
      // The pass before has ended the run; without this the next dialog would close by itself and
      // its way out would go untested.
      TheDownloadState().runEnded = false;
      TheDownloadState().tempPath = platform::FromOsPath(temp.string());
      TheDownloadState().tempFile =
          CFileDescriptor(open(platform::ToOsPath(TheDownloadState().tempPath).c_str(),
                               O_RDWR | O_CREAT | O_CLOEXEC, 0600));
      ASSERT_TRUE(TheDownloadState().tempFile.IsOpen());
    }
    CMainDlg dialog(u"");
    // DoModal blocks, so the action is queued first and runs once the dialog's event loop turns.
    QTimer::singleShot(0, &dialog, [&dialog, way] {
      if (way == 0) dialog.findChild<QPushButton*>(QStringLiteral("2"))->click();
      if (way == 1) QTest::keyClick(&dialog, Qt::Key_Escape);
      if (way == 2) dialog.close();
    });
    EXPECT_EQ(dialog.DoModal(), 0) << way;
    EXPECT_FALSE(fs::exists(temp)) << way;
    EXPECT_TRUE(boxes_.Asked().empty()) << way;
  }
}

TEST_F(CMainDlgTest, AWatchdogAbortShowsTheBoxThenCloses) {
  CMainDlg dialog(u"");
  // 300001 ms after the reset at 1000, one more than the wait for a header. The clock moves before
  // DoModal, so no real waiting is needed.
  now_ = 1000 + 300001;
  EXPECT_EQ(dialog.DoModal(), 0);
  ASSERT_EQ(boxes_.Asked().size(), 1u);
  EXPECT_EQ(boxes_.Asked()[0].caption, u"Ошибка загрузки");
}

// A run can fail before its dialog exists. The abort then has no dialog to end, so DoModal must
// notice the ended run itself, or it would wait for an end that has already passed.
TEST_F(CMainDlgTest, AnAbortBeforeTheDialogEndsItAtOnceWithoutASecondBox) {
  AbortDownload(true);
  ASSERT_EQ(boxes_.Asked().size(), 1u);
  {
    CMainDlg dialog(u"");
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_FALSE(dialog.Watchdog().Running());
  }
  EXPECT_EQ(boxes_.Asked().size(), 1u);
}

TEST_F(CMainDlgTest, DestructionTakesTheDialogOutOfTheState) {
  {
    CMainDlg dialog(u"");
    dialog.OnInitDialog();
    EXPECT_EQ(TheDownloadState().dialog, &dialog);
  }
  // The state keeps a plain pointer to the dialog, so the destructor has to clear it; otherwise
  // the abort below would call into a destroyed object.
  EXPECT_EQ(TheDownloadState().dialog, nullptr);
  AbortDownload(false);  // no dialog step left to do
  EXPECT_TRUE(boxes_.Asked().empty());
}

// The updater's links to the main program's side of the test, its hello received.
class CMainDlgLinkTest : public CMainDlgTest {
 protected:
  void SetUp() override {
    CMainDlgTest::SetUp();
    RegWriteString(kRegUpdateServiceKey, u"not a key");
    ASSERT_GT(router_.Port(), 0);
    ASSERT_EQ(StartUpdateLinks(runtime_, router_.Port(), "127.0.0.1", session_), 0);
    // Taking the hello here means that the next message a test receives is one it caused, and
    // keeps the hello's first part for comparison.
    ASSERT_TRUE(hello_.Receive(main_));
  }
  // Runs before the members are destroyed, so the links are closed while the runtime and the
  // router still exist.
  void TearDown() override { ShutdownNetwork(); }

  testsupport::ScopedEnv common_{"VELMORA_COMMON_DIR", testsupport::MakeScratchFolder("common").string()};
  MessagingRuntime runtime_;
  const Guid session_ = Guid::FromFields(0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8});
  // Built from the runtime's context and the session id, so it has to stay declared after both.
  frametest::MainProgramRouter router_{runtime_.LocalContext(), session_};
  void* main_ = router_.Socket();
  CTypedMessage hello_;
};

TEST_F(CMainDlgLinkTest, CancelTellsTheMainProgramBye) {
  {
    CMainDlg dialog(u"");
    QTimer::singleShot(0, &dialog,
                       [&dialog] { dialog.findChild<QPushButton*>(QStringLiteral("2"))->click(); });
    EXPECT_EQ(dialog.DoModal(), 0);
  }
  CTypedMessage bye;
  ASSERT_TRUE(bye.Receive(main_));
  ASSERT_EQ(bye.Count(), 3u);
  // The first part is put in front on arrival and names the sending link; being equal to the
  // hello's, it shows that the bye came over the same link.
  EXPECT_EQ(frametest::Part(bye, 0), frametest::Part(hello_, 0));
  EXPECT_EQ(frametest::Part(bye, 1),
            frametest::Join(frametest::Hex("2A"),
                            frametest::Bytes(session_.bytes.begin(), session_.bytes.end())));
  EXPECT_EQ(frametest::Part(bye, 2), frametest::Hex("17 00 00 E5 CF"));
}

// Repeated aborts must not repeat the bye. Waiting for a second one that never comes would need a
// timeout, so a marker sent last closes the count.
TEST_F(CMainDlgLinkTest, AnAbortSaysByeOnceHoweverOftenItIsRepeated) {
  // The failed transfer, then its later chunks, each of which aborts again.
  for (int abort = 0; abort < 5; ++abort) AbortDownload(abort == 0);
  // A marker after them on the same link: what came before it is all there is.
  ASSERT_TRUE(PostToLinks([] {
    CTypedMessage marker;
    marker.AddCode(0x12345678);
    marker.Send(TheUpdateLinks().localSocket);
  }));
  int byes = 0;
  for (;;) {
    CTypedMessage message;
    ASSERT_TRUE(message.Receive(main_));
    // The marker has one part of its own and arrives as two, a bye arrives as three, so the number
    // of parts tells them apart.
    if (message.Count() == 2) break;
    ASSERT_EQ(message.Count(), 3u);
    EXPECT_EQ(frametest::Part(message, 2), frametest::Hex("17 00 00 E5 CF"));
    ++byes;
  }
  EXPECT_EQ(byes, 1);
}

}  // namespace
