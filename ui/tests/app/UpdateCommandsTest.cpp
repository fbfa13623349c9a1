// The frame's update commands and the hooks that join the frame to the update client.
#include <QApplication>
#include <QElapsedTimer>
#include <thread>

#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "messaging/channel/MessagingRuntime.h"
#include "platform/SettingsStore.h"
#include "tests/support/ScriptedPresenter.h"
#include "ui/app/CommandTable.h"
#include "ui/app/FrameUpdateHooks.h"
#include "ui/tests/FrameFixture.h"

namespace startuptest {
namespace {

// Records the calls and the "Auto Update" it was told.
class UpdateCheckLog : public UpdateCheckHook {
 public:
  // Counts the call and reports nothing back, so a check the frame has started stays pending until
  // a test clears the flag itself.
  void ConnectUpdateService() override { ++connects; }
  void AttachFrame(CMainFrame* frame, bool on) override {
    attached = frame;
    autoUpdate = on;
  }
  void SetAutoUpdate(bool on) override { autoUpdate = on; }
  int connects = 0;
  CMainFrame* attached = nullptr;
  bool autoUpdate = false;
};

class UpdateCommandsTest : public FrameTest {
 protected:
  // The hook goes in through the constructor because creation already attaches the frame and may
  // start a check. The test keeps its own share of the hook, so it can read the log after the move
  // here.
  CMainFrame& MakeFrameWith(std::shared_ptr<UpdateCheckHook> hook) {
    frame_ = std::make_unique<CMainFrame>(StartupHooks{nullptr, std::move(hook)},
                                          std::make_shared<NoPrinters>());
    EXPECT_TRUE(frame_->Create(std::make_shared<FakeFonts>(true, true)));
    SetMainFrame(frame_.get());
    QApplication::processEvents();
    return *frame_;
  }
};

TEST_F(UpdateCommandsTest, AutoUpdateTogglesTheSettingItsCheckAndTheManualCommand) {
  auto hook = std::make_shared<UpdateCheckLog>();
  CMainFrame& frame = MakeFrameWith(hook);
  EXPECT_EQ(hook->attached, &frame);
  EXPECT_EQ(hook->connects, 0);
  // Each value is the state expected after one more dispatch, which relies on the setting being
  // off at the start.
  for (const bool on : {true, false}) {
    frame.Dispatch(kCmdAutoUpdate);
    EXPECT_EQ(Settings().autoUpdate, on);
    EXPECT_EQ(hook->autoUpdate, on);
    // Read through a fresh store, to show that the toggle was saved as well as changed in memory.
    EXPECT_EQ(platform::SettingsStore().ReadInteger(kRegAutoUpdate), on ? 1 : 0);
    EXPECT_EQ(frame.CommandCheckState(kCmdAutoUpdate), on ? kChecked : kUnchecked);
    EXPECT_EQ(frame.IsCommandEnabled(kCmdCheckUpdates), !on);
  }
  // Switching the setting on starts no check by itself.
  EXPECT_EQ(hook->connects, 0);
}

TEST_F(UpdateCommandsTest, TheManualCheckStartsOneCheckOnlyWhileNoneIsPending) {
  // The address has to be stored before the command runs; without an https address the command
  // ends in a message box and never connects.
  RegWriteString(kRegUpdateAddressUrl, u"https://updates.example/service.txt");
  auto hook = std::make_shared<UpdateCheckLog>();
  CMainFrame& frame = MakeFrameWith(hook);
  frame.Dispatch(kCmdCheckUpdates);
  EXPECT_TRUE(frame.UpdateCheckPending());
  EXPECT_EQ(hook->connects, 1);
  // The first check is still pending, so this dispatch is dropped and the count stays at 1.
  frame.Dispatch(kCmdCheckUpdates);
  EXPECT_EQ(hook->connects, 1);
  // CheckForUpdates asks nothing of the flag.
  frame.CheckForUpdates();
  EXPECT_EQ(hook->connects, 2);
  // Clearing the flag plays the end of a check; the command works again and the count goes from 2
  // to 3.
  frame.SetUpdateCheckPending(false);
  frame.Dispatch(kCmdCheckUpdates);
  EXPECT_EQ(hook->connects, 3);
}

TEST_F(UpdateCommandsTest, WithoutTheServicesAddressTheManualCheckSaysWhichSettingHoldsIt) {
  testsupport::ScriptedPresenter presenter;
  auto hook = std::make_shared<UpdateCheckLog>();
  CMainFrame& frame = MakeFrameWith(hook);
  for (const std::u16string_view address : {u"", u"http://updates.example/service.txt"}) {
    // Empties the list of boxes so that the count of one below holds for each address separately.
    presenter.Clear();
    RegWriteString(kRegUpdateAddressUrl, address);
    frame.Dispatch(kCmdCheckUpdates);
    ASSERT_EQ(presenter.Asked().size(), 1u);
    EXPECT_EQ(presenter.Asked()[0].text,
              u"Проверка обновлений невозможна.\nАдрес не задан: впишите адрес https:// в "
              u"настройку \"Update Address URL\" файла настроек\n" + U16(SettingsFile()));
    EXPECT_EQ(presenter.Asked()[0].caption, u"Загрузка обновлений Velmora");
  }
  EXPECT_EQ(hook->connects, 0);
  // A refused check must not leave the flag set, or the manual command would go on being ignored.
  EXPECT_FALSE(frame.UpdateCheckPending());
}

TEST_F(UpdateCommandsTest, CreationWithAutoUpdateOnRunsOneCheck) {
  // The value is stored and read into the program's settings before the frame is made, because
  // creation is when it is acted on.
  platform::SettingsStore().WriteInteger(kRegAutoUpdate, 1);
  ReadProgramSettings();
  auto hook = std::make_shared<UpdateCheckLog>();
  CMainFrame& frame = MakeFrameWith(hook);
  EXPECT_EQ(hook->connects, 1);
  EXPECT_TRUE(hook->autoUpdate);
  EXPECT_TRUE(frame.UpdateCheckPending());
}

// The runtime is declared before the hooks, so it outlives them. The worker thread stands in for
// the update client's calls.
TEST_F(UpdateCommandsTest, TheClientsHostReachesTheAttachedFrameAndClosesItOnItsThread) {
  MessagingRuntime runtime;
  auto hooks = std::make_shared<FrameUpdateHooks>(runtime);
  CMainFrame& frame = MakeFrameWith(hooks);
  frame.show();
  EXPECT_TRUE(hooks->FramePresent());
  EXPECT_FALSE(hooks->AutoUpdate());
  frame.Dispatch(kCmdAutoUpdate);
  EXPECT_TRUE(hooks->AutoUpdate());
  std::thread other([&] {
    hooks->SetCheckPending(true);
    hooks->CloseFrame();
    // A second close is queued on purpose: it must do no harm once the first has closed the
    // window.
    hooks->CloseFrame();
  });
  // Joining waits for the calls without running this thread's events. The pending flag has
  // therefore arrived already, while the window is still visible.
  other.join();
  EXPECT_TRUE(frame.UpdateCheckPending());
  EXPECT_TRUE(hooks->CheckPending());
  EXPECT_TRUE(frame.isVisible());
  // Both closes were queued; the frame's close path ran on this thread.
  QApplication::processEvents();
  EXPECT_FALSE(frame.isVisible());
  // Gone frames are no longer reached.
  hooks->DetachFrame(&frame);
  EXPECT_FALSE(hooks->FramePresent());
  hooks->SetCheckPending(false);
  // The flag keeps the true set by the worker, which shows that the call made after detaching did
  // not get through.
  EXPECT_TRUE(frame.UpdateCheckPending());
  // The client goes before its runtime.
  SetMainFrame(nullptr);
  // The fixture's frame holds a share of the hooks and would otherwise outlive the runtime, a
  // local of this test.
  frame_.reset();
}

}  // namespace
}  // namespace startuptest
