/*
 * Runs the download dialog end to end against a local HTTPS server and checks what reaches the
 * disk, the message boxes and the progress bar. The fixture serves generated files from a scratch
 * folder, writes the server's address and certificate file into the settings, then makes the main
 * frame, so a test steers a download by changing settings before it calls Download. That call
 * blocks while the dialog runs, so a DialogWatch must be built first to look at the dialog or
 * cancel it from inside the event loop. Outcomes are read afterwards from the target folder, the
 * scripted presenter's recorded boxes, the server's request log and the frame's pending flag. Two
 * tests at the start need no server and cover the percentage and the download hook.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>

#include "core/DownloadHook.h"
#include "core/files/FileBackup.h"
#include "core/files/FileSave.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "core/tests/FileTestSupport.h"
#include "platform/OsPath.h"
#include "platform/Utf.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ScriptedPresenter.h"
#include "ui/common/DialogUnits.h"
#include "ui/dialogs/DownloadThread.h"
#include "ui/dialogs/DownloadWithProgress.h"
#include "ui/dialogs/IDownloadDlg.h"
#include "ui/tests/FrameFixture.h"
#include "ui/tests/support/UiHarness.h"

namespace {

using filetest::Bytes;
using filetest::Name;
using startuptest::FrameTest;
namespace fs = std::filesystem;

// First line of the box after a failed or cancelled download; the tests append a newline and the
// reason.
constexpr char16_t kFailure[] = u"Не удалось завершить загрузку файла!";
// Shared by the failure box and the box that reports a missing address.
constexpr char16_t kFailureCaption[] = u"Загрузка обновлений Velmora";

// The standard fixes the mt19937 sequence, so a seed gives the same bytes on each run and a
// failure can be repeated. The cast keeps the low 8 bits of each number.
Bytes RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(n);
  for (uint8_t& b : bytes) b = uint8_t(random());
  return bytes;
}

// md5sum prints 32 hex digits and then the file name; cutting the name off lets the digests of two
// different paths be compared.
std::string Md5Of(const fs::path& path) {
  const testsupport::PeerRun run = testsupport::RunProgram("/usr/bin/md5sum", {path.string()});
  return run.output.substr(0, 32);
}

// Watches the download dialog while it runs: `dialogs` counts every one shown and `progress`
// takes every value of its bar from the moment it shows (a dialog that closes within a poll
// still counts), `shown` once it is up. Ends a dialog that is still open after 30 s.
class DialogWatch : public QObject {
 public:
  // Two mechanisms work side by side: the event filter on the application sees the Show event
  // itself, and the poll finds the dialog once it is the active modal widget. Both run inside the
  // dialog's own event loop while the test is blocked in Download. Either callback may be empty.
  DialogWatch(std::function<void(IDownloadDlg&)> shown, std::function<void(int)> progress = {})
      : shown_(std::move(shown)), progress_(std::move(progress)) {
    qApp->installEventFilter(this);
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      auto* dialog = dynamic_cast<IDownloadDlg*>(QApplication::activeModalWidget());
      // Remembering the dialog limits `shown` to one call for it, although the poll goes on firing
      // every 2 ms.
      if (dialog == nullptr || dialog == seen_) return;
      seen_ = dialog;
      if (shown_) shown_(*dialog);
    });
    poll_.start(2);
    // Without this a dialog that never finishes would block the test for good; done(0) ends its
    // modal loop and the expectations after Download then run.
    QObject::connect(&watchdog_, &QTimer::timeout, [] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->done(0);
    });
    watchdog_.setSingleShot(true);
    watchdog_.start(30000);
  }
  int dialogs = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* dialog = dynamic_cast<IDownloadDlg*>(watched);
    // The filter sits on the application, so events of every object in the main thread pass
    // through here; the type and the cast pick out the download dialog being shown.
    if (event->type() != QEvent::Show || dialog == nullptr) return false;
    ++dialogs;
    auto* bar = dialog->findChild<QProgressBar*>(QStringLiteral("1039"));
    if (bar != nullptr && progress_) {
      // With the watch as context object, Qt drops the connection when the watch is destroyed, so
      // the lambda cannot run on a dead `this`. valueChanged is emitted on a change, so a value
      // set twice in a row arrives once.
      QObject::connect(bar, &QProgressBar::valueChanged, this, [this](int v) { progress_(v); });
    }
    // False lets the event travel on to the dialog; true would swallow it.
    return false;
  }

 private:
  std::function<void(IDownloadDlg&)> shown_;
  std::function<void(int)> progress_;
  QTimer poll_;
  QTimer watchdog_;
  QObject* seen_ = nullptr;
};

// Gives each test its own server, served folder and target folder. target_ names a file that does
// not exist yet, so a test that needs a former version writes it first.
class DownloadTest : public FrameTest {
 protected:
  // The order matters: the server needs the served folder, UseMode needs the server for its base
  // address, and the settings are written before the frame is made.
  void SetUp() override {
    FrameTest::SetUp();
    served_ = testsupport::MakeScratchFolder("served");
    file_ = RandomBytes(300000, 11);
    filetest::WriteBytes(served_ / "QF.qfb", file_);
    filetest::WriteBytes(served_ / "Big.qfb", RandomBytes(400000, 12));
    server_ = std::make_unique<testsupport::HttpTestServer>(served_);
    ASSERT_TRUE(server_->Running());
    UseMode("normal");
    // Makes the client accept the test server's certificate; with this setting empty the download
    // ends with the certificate error, as the failure table shows.
    RegWriteString(kRegUpdateCaFile, Name(server_->CaFile()));
    target_ = testsupport::MakeScratchFolder("target") / "QF.qfb";
    MakeFrame();
  }
  // The settings outlive the fixture object, so both are emptied to keep a later test from finding
  // the address of a stopped server.
  void TearDown() override {
    RegWriteString(kRegDownloadBaseUrl, u"");
    RegWriteString(kRegUpdateCaFile, u"");
    FrameTest::TearDown();
  }

  // The mode is the first path segment of the address, as in /normal/QF.qfb, and selects how the
  // server answers. Needs server_ to be set.
  void UseMode(const std::string& mode) {
    RegWriteString(kRegDownloadBaseUrl, platform::Utf8ToUtf16(server_->Base(mode)));
  }
  // Size 0 means the caller does not know the size, and the server's Content-Length is used. The
  // result does not tell success from failure: the tests expect 0 for a failed or cancelled
  // download too, and 1 when the call is refused outright.
  int Download(std::u16string_view remote, uint32_t size) {
    return DownloadWithProgress(remote, Name(target_), size);
  }
  // The names in the target's folder.
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(target_.parent_path())) {
      names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives no particular order, so sorting makes the list comparable.
    std::sort(names.begin(), names.end());
    return names;
  }

  testsupport::ScriptedPresenter presenter_;
  fs::path served_;
  // The bytes served as QF.qfb, kept in memory to compare with the downloaded target.
  Bytes file_;
  std::unique_ptr<testsupport::HttpTestServer> server_;
  fs::path target_;
};

// 45000000 * 100 is 4500000000, above the 32-bit limit of 4294967295; wrapped to 32 bits it would
// be 205032704 and give 4 instead of 90. A total of 0 gives 0 rather than a division by zero.
TEST(DownloadPercent, IsComputedIn64Bits) {
  EXPECT_EQ(DownloadPercent(45000000, 50000000), 90);
  EXPECT_EQ(DownloadPercent(50000000, 50000000), 100);
  EXPECT_EQ(DownloadPercent(0, 50000000), 0);
  EXPECT_EQ(DownloadPercent(uint64_t(3) << 40, uint64_t(4) << 40), 75);
  EXPECT_EQ(DownloadPercent(10, 0), 0);
}

TEST(DownloadHook, RefusesUntilOneIsInstalled) {
  testsupport::ScriptedPresenter presenter;
  // An empty hook stands for none installed, and DownloadFile then returns 1. The hook is
  // process-wide, so the previous one is kept and put back at the end.
  const DownloadHook previous = SetDownloadHook({});
  EXPECT_EQ(DownloadFile(u"QF.qfb", u"/nonexistent/QF.qfb", 0), 1);
  std::u16string asked;
  SetDownloadHook([&asked](std::u16string_view remote, std::u16string_view, uint32_t size) {
    // Adding the size to u'0' yields one digit, which works for sizes 0 to 9; 7 becomes "7".
    asked = std::u16string(remote) + u" " + char16_t(u'0' + size);
    return 0;
  });
  EXPECT_EQ(DownloadFile(u"QF.qfc", u"/x", 7), 0);
  EXPECT_EQ(asked, u"QF.qfc 7");
  SetDownloadHook(previous);
  EXPECT_TRUE(presenter.Asked().empty());
}

TEST_F(DownloadTest, TheDialogShowsTheNameAndTheBarOverTheActiveWindow) {
  // The expectations sit in a callback, so a dialog that never appeared would skip them silently;
  // this flag turns that into a failure.
  bool checked = false;
  DialogWatch watch([&](IDownloadDlg& dialog) {
    checked = true;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Загрузка обновлений"));
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.parentWidget(), frame_.get());
    auto* title = dialog.findChild<QLabel*>(QStringLiteral("1001"));
    auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("1039"));
    auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("2"));
    // Inside the lambda a failed ASSERT returns from the lambda alone, which is enough to avoid
    // the null pointers below.
    ASSERT_TRUE(title && bar && cancel);
    EXPECT_EQ(title->text(), QStringLiteral("Загрузка QF.qfb"));
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    const QFont font(QStringLiteral("MS Shell Dlg"), 8);
    EXPECT_EQ(dialog.size(), DialogUnitsToPixels(font, QRect(0, 0, 172, 72)).size());
    EXPECT_EQ(bar->geometry(), DialogUnitsToPixels(font, QRect(7, 25, 158, 14)));
    EXPECT_EQ(cancel->geometry(), DialogUnitsToPixels(font, QRect(115, 51, 50, 14)));
    // The flag is set while the dialog runs and must be clear again once Download has returned.
    EXPECT_TRUE(frame_->UpdateCheckPending());
  });
  EXPECT_EQ(Download(u"QF.qfb", 0), 0);
  EXPECT_TRUE(checked);
  EXPECT_FALSE(frame_->UpdateCheckPending());
}

TEST_F(DownloadTest, AKnownSizeGivesTheServedFileAndKeepsTheFormerOne) {
  const Bytes former = filetest::ToBytes("former bytes");
  // The caller's size, and the server's Content-Length with size 0; "/" added to the base.
  for (const uint32_t size : {uint32_t(file_.size()), 0u}) {
    // Written again for each size, so the second pass also starts from the former bytes and not
    // from the file just downloaded.
    filetest::WriteBytes(target_, former);
    // Cuts the final "/" off the base. The request line checked after the loop, /normal/QF.qfb,
    // shows that the slash was put back before the name.
    RegWriteString(kRegDownloadBaseUrl,
                   platform::Utf8ToUtf16(server_->Base("normal").substr(
                       0, server_->Base("normal").size() - 1)));
    std::vector<int> values;
    DialogWatch watch({}, [&values](int v) { values.push_back(v); });
    EXPECT_EQ(Download(u"QF.qfb", size), 0);
    EXPECT_EQ(watch.dialogs, 1);
    EXPECT_TRUE(presenter_.Asked().empty());
    EXPECT_EQ(filetest::ReadBytes(target_), file_);
    EXPECT_EQ(Md5Of(target_), Md5Of(served_ / "QF.qfb"));
    // The replaced file must survive under its backup name, next to the new one.
    EXPECT_EQ(filetest::ReadBytes(platform::ToOsPath(BackupName(Name(target_)))), former);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), 100);
    // Equal neighbours would pass, but a bar that ever moves backwards fails here.
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_FALSE(frame_->UpdateCheckPending());
  }
  EXPECT_EQ(server_->Requests().back(), "GET /normal/QF.qfb HTTP/1.1");
}

// Each row breaks the download in one way and names the reason expected in the box. Rows write the
// address and the certificate setting afresh, so none depends on the row before it.
TEST_F(DownloadTest, FailuresShowTheBoxWithTheirReasonAndLeaveTheTarget) {
  const Bytes former = filetest::ToBytes("former bytes");
  struct Case {
    const char* name;
    const char* mode;  // null: a port where nothing listens
    uint32_t size;
    // False empties the certificate file setting, so the server's certificate is not accepted.
    bool trusted;
    SaveFault fault;
    std::u16string reason;
  };
  const uint32_t length = uint32_t(file_.size());
  // Expected when the byte count differs from the expected size in either direction: with 300000
  // bytes served, the rows ask for 300005 and 299995, and the "long" mode sends more than the
  // 300000 asked for.
  const std::u16string shortFile = u"Файл получен не полностью: его размер не совпадает с ожидаемым.";
  const std::u16string notWritten = u"Не удалось записать файл\n" + Name(target_);
  const std::u16string missing =
      u"Файл не найден на сервере:\n" + platform::Utf8ToUtf16(server_->Base("missing")) + u"QF.qfb";
  for (const Case& c :
       {Case{"no length, size 0", "nolength", 0, true, SaveFault::kNone,
             u"Сервер не сообщил размер файла."},
        Case{"size too large", "normal", length + 5, true, SaveFault::kNone, shortFile},
        Case{"size too small", "normal", length - 5, true, SaveFault::kNone, shortFile},
        Case{"body longer than the size", "long", length, true, SaveFault::kNone, shortFile},
        Case{"body shorter than announced", "short", 0, true, SaveFault::kNone,
             u"Файл получен не полностью: передача прервалась."},
        Case{"404", "missing", 0, true, SaveFault::kNone, missing},
        Case{"untrusted certificate", "normal", 0, false, SaveFault::kNone,
             u"Сертификат сервера не принят."},
        Case{"no connection", nullptr, 0, true, SaveFault::kNone, u"Нет соединения с сервером."},
        Case{"failed write", "normal", 0, true, SaveFault::kWrite, notWritten},
        Case{"failed rename", "normal", 0, true, SaveFault::kFinalRename, notWritten}}) {
    SCOPED_TRACE(c.name);
    filetest::WriteBytes(target_, former);
    presenter_.Clear();
    if (c.mode != nullptr) {
      UseMode(c.mode);
    } else {
      RegWriteString(kRegDownloadBaseUrl, u"https://127.0.0.1:1/");
    }
    RegWriteString(kRegUpdateCaFile, c.trusted ? Name(server_->CaFile()) : u"");
    DialogWatch watch({});
    {
      // The inner scope ends the fault right after the download, so the file checks below and the
      // next row's write work normally.
      ScopedSaveFault fault(c.fault);
      EXPECT_EQ(Download(u"QF.qfb", c.size), 0);
    }
    EXPECT_EQ(watch.dialogs, 1);
    const std::vector<testsupport::AskedBox> boxes = presenter_.Asked();
    ASSERT_EQ(boxes.size(), 1u);
    // The parentheses make u"\n" + c.reason a string first; adding the two character arrays
    // directly would not compile.
    EXPECT_EQ(boxes[0].text, kFailure + (u"\n" + c.reason));
    EXPECT_EQ(boxes[0].caption, kFailureCaption);
    EXPECT_EQ(boxes[0].flags, 0x10u);
    EXPECT_EQ(filetest::ReadBytes(target_), former);
    // A failed rename comes after the new data was written, so this also shows that the temporary
    // file is removed and that no backup is left behind.
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"QF.qfb"});  // no temporary file, no backup
    EXPECT_FALSE(frame_->UpdateCheckPending());
  }
}

// Cancels in the middle of a transfer, once for each way a user can close the dialog, and expects
// the same result from all three.
TEST_F(DownloadTest, CancelClosesTheDialogAtOnceThenShowsTheBox) {
  const Bytes former = filetest::ToBytes("former bytes");
  filetest::WriteBytes(target_, former);
  UseMode("slow");
  // Cancel, Esc and the close box.
  const std::function<void(IDownloadDlg&)> ways[] = {
      [](IDownloadDlg& d) { d.findChild<QPushButton*>(QStringLiteral("2"))->click(); },
      [](IDownloadDlg& d) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&d, &escape);
      },
      [](IDownloadDlg& d) { d.close(); }};
  for (const auto& cancel : ways) {
    presenter_.Clear();
    std::chrono::steady_clock::time_point cancelled;
    bool dialogGone = false;
    // Runs when the box is about to be recorded; no active modal widget at that moment proves that
    // the dialog closed before the box came up.
    presenter_.OnShow([&dialogGone](const testsupport::AskedBox&) {
      dialogGone = QApplication::activeModalWidget() == nullptr;
    });
    IDownloadDlg* shown = nullptr;
    DialogWatch watch([&shown](IDownloadDlg& d) { shown = &d; }, [&](int value) {
      // Waits for progress above 0, so the cancel hits a running transfer, and for the poll to
      // have found the dialog. The epoch value means not cancelled yet; the time is stored before
      // cancel runs, so a further bar change cannot cancel twice.
      if (value > 0 && shown != nullptr && cancelled == std::chrono::steady_clock::time_point()) {
        cancelled = std::chrono::steady_clock::now();
        cancel(*shown);
      }
    });
    EXPECT_EQ(Download(u"Big.qfb", 0), 0);
    EXPECT_NE(cancelled, std::chrono::steady_clock::time_point());
    // Measured after Download has returned, so the limit covers closing the dialog, stopping the
    // transfer and showing the box.
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled, std::chrono::seconds(3));
    ASSERT_EQ(presenter_.Asked().size(), 1u);
    EXPECT_EQ(presenter_.Asked()[0].text, kFailure + std::u16string(u"\nЗагрузка отменена."));
    EXPECT_TRUE(dialogGone);
    EXPECT_EQ(filetest::ReadBytes(target_), former);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"QF.qfb"});
    EXPECT_FALSE(frame_->UpdateCheckPending());
  }
  // The last callback holds a reference to a local of the loop body that no longer exists, so it
  // is removed before anything else can call it.
  presenter_.OnShow({});
}

TEST_F(DownloadTest, MissingFoldersAreMadeAndUnwritableOnesFail) {
  // Neither "a" nor "b" exists, so the download has to create both levels.
  target_ = target_.parent_path() / "a" / "b" / "QF.qfb";
  DialogWatch watch({});
  EXPECT_EQ(Download(u"QF.qfb", 0), 0);
  EXPECT_TRUE(presenter_.Asked().empty());
  EXPECT_EQ(filetest::ReadBytes(target_), file_);

  // A file where a folder should be.
  const fs::path blocked = target_.parent_path() / "blocked";
  filetest::WriteBytes(blocked, "a file");
  target_ = blocked / "QF.qfb";
  EXPECT_EQ(Download(u"QF.qfb", 0), 0);
  // The successful download above left no box, so the single box here belongs to the blocked
  // folder.
  ASSERT_EQ(presenter_.Asked().size(), 1u);
  EXPECT_EQ(presenter_.Asked()[0].text,
            kFailure + (u"\nНе удалось записать файл\n" + Name(target_)));

  // Skips just the permission part; the checks above have already run.
  if (geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind the superuser";
  const fs::path readOnly = testsupport::MakeScratchFolder("readonly");
  target_ = readOnly / "QF.qfb";
  filetest::WriteBytes(target_, "former");
  // Read and execute still let the folder be listed and its file be read, but no file can be
  // created, renamed or removed in it.
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
  presenter_.Clear();
  EXPECT_EQ(Download(u"QF.qfb", 0), 0);
  // Restored straight after the download and before the checks, so the folder is writable again
  // whatever they find.
  fs::permissions(readOnly, fs::perms::owner_all);
  EXPECT_EQ(presenter_.Asked().size(), 1u);
  EXPECT_EQ(filetest::ReadBytes(target_), filetest::ToBytes("former"));
}

// The start fails before the dialog is shown: no dialog is counted and no request reaches the
// server, yet the user still gets a box and the pending flag is cleared.
TEST_F(DownloadTest, AWorkerThatCannotStartEndsWithTheFailureBox) {
  const Bytes former = filetest::ToBytes("former bytes");
  filetest::WriteBytes(target_, former);
  UseMode("normal");
  DialogWatch watch({});
  {
    ScopedWorkerStartFault fault;
    EXPECT_EQ(Download(u"QF.qfb", 0), 0);
  }
  ASSERT_EQ(presenter_.Asked().size(), 1u);
  EXPECT_EQ(presenter_.Asked()[0].text, kFailure + std::u16string(u"\nНе удалось начать загрузку."));
  EXPECT_EQ(watch.dialogs, 0);
  EXPECT_TRUE(server_->Requests().empty());
  EXPECT_EQ(filetest::ReadBytes(target_), former);
  EXPECT_FALSE(frame_->UpdateCheckPending());
}

// Both refusals return 1 without a box, a dialog or a request, unlike failures, which return 0 and
// show a box.
TEST_F(DownloadTest, RefusesWhileACheckIsPendingOrWithoutAFrame) {
  frame_->SetUpdateCheckPending(true);
  DialogWatch watch({});
  EXPECT_EQ(Download(u"QF.qfb", 0), 1);
  // A refused call must not clear the flag, since it belongs to the check that is already pending.
  EXPECT_TRUE(frame_->UpdateCheckPending());
  frame_->SetUpdateCheckPending(false);
  SetMainFrame(nullptr);
  EXPECT_EQ(Download(u"QF.qfb", 0), 1);
  EXPECT_EQ(watch.dialogs, 0);
  EXPECT_TRUE(presenter_.Asked().empty());
  EXPECT_TRUE(server_->Requests().empty());
  EXPECT_FALSE(fs::exists(target_));
}

TEST_F(DownloadTest, WithoutAnHttpsBaseABoxNamesTheSettingAndNothingIsFetched) {
  const std::string plain = "http://127.0.0.1:" + server_->Base("normal").substr(18);
  const std::u16string file = startuptest::U16(startuptest::SettingsFile());
  // An empty address, plain http and another scheme all get the same text, which names the setting
  // and the settings file.
  for (const std::u16string& base : {std::u16string(), platform::Utf8ToUtf16(plain),
                                     std::u16string(u"ftp://127.0.0.1/")}) {
    presenter_.Clear();
    RegWriteString(kRegDownloadBaseUrl, base);
    DialogWatch watch({});
    EXPECT_EQ(Download(u"QF.qfb", 0), 0);
    EXPECT_EQ(watch.dialogs, 0);
    ASSERT_EQ(presenter_.Asked().size(), 1u);
    EXPECT_EQ(presenter_.Asked()[0].text,
              u"Загрузка файла QF.qfb невозможна.\nАдрес не задан: впишите адрес https:// в "
              u"настройку \"Download Base URL\" файла настроек\n" + file);
    EXPECT_EQ(presenter_.Asked()[0].caption, kFailureCaption);
  }
  EXPECT_TRUE(server_->Requests().empty());
  EXPECT_FALSE(fs::exists(target_));
  EXPECT_FALSE(frame_->UpdateCheckPending());
}

// Names are encoded as UTF-8 bytes: the first letter becomes %D0%A8, and the space becomes %20
// rather than a plus sign. The file on the server has the decoded name, so a wrong encoding would
// not find it.
TEST_F(DownloadTest, TheRemoteNameIsPercentEncodedAndTheAgentIsVelmora) {
  const Bytes report = RandomBytes(5000, 3);
  filetest::WriteBytes(served_ / "Шаблон 1.rtf", report);
  DialogWatch watch({});
  EXPECT_EQ(Download(u"Шаблон 1.rtf", 0), 0);
  EXPECT_EQ(filetest::ReadBytes(target_), report);
  EXPECT_EQ(server_->Requests().back(),
            "GET /normal/%D0%A8%D0%B0%D0%B1%D0%BB%D0%BE%D0%BD%201.rtf HTTP/1.1");

  // In this mode the body holds the request's headers, so the downloaded file shows what the
  // client sent. The name "any" has no file in the served folder, and the target from the first
  // half is replaced.
  UseMode("echo");
  EXPECT_EQ(Download(u"any", 0), 0);
  const Bytes echoed = filetest::ReadBytes(target_);
  const std::string text(echoed.begin(), echoed.end());
  EXPECT_NE(text.find("User-Agent: Velmora\n"), std::string::npos) << text;
  EXPECT_TRUE(presenter_.Asked().empty());
}

}  // namespace
