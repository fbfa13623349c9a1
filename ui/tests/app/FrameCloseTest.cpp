// Closing the main window and a record window: every open record view stores its record in
// list order before the record base is written, and the windows' destruction asks nothing more.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "astro/records/CRecordBase.h"
#include "astro/records/ZetBase.h"
#include "astro/archive/CSxArr.h"
#include "core/files/CFileDescriptor.h"
#include "core/files/ExclusiveLock.h"
#include "core/tests/FileTestSupport.h"
#include "platform/OsPath.h"
#include "tests/support/ScriptedPresenter.h"
#include "ui/app/CMainFrame.h"
#include "ui/views/CQFView.h"
#include "ui/views/OpenViews.h"
#include "ui/app/PrintFlags.h"
#include "ui/app/ProgramSettings.h"
#include "ui/app/Run.h"
#include "ui/tests/FrameFixture.h"

namespace {

using namespace startuptest;

std::u16string NewRecordPrompt(std::u16string_view name) {
  return u"Новая запись \"" + std::u16string(name) + u"\".\nСохранить ее?";
}

class FrameCloseTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    MakeFrame();  // the posted new record: view 0
  }

  // Opens one more record window; gives its view.
  CQFView& Open() {
    frame_->OnNewRecord();
    QApplication::processEvents();
    return *OpenViewAt(OpenViewCount() - 1);
  }

  // Names the view's record and marks it modified.
  static void Name(CQFView& view, std::u16string_view name) {
    view.Document().Chart.Name = std::u16string(name);
    view.SetModified(true);
  }

  // The record history as the base reader finds it in its file.
  static CRecordBase History() {
    CRecordBase reread;
    EXPECT_TRUE(ImportZetBase(reread, U16(LocalFolder() / "CHist.ini"), u"", false));
    return reread;
  }

  // Closes the main window inside a running loop; gives the loop's result.
  int CloseInLoop() {
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    watchdog.start(60000);
    QTimer close;
    close.setSingleShot(true);
    QObject::connect(&close, &QTimer::timeout, [this] { frame_->close(); });
    close.start(0);
    const int result = QApplication::exec();
    QApplication::processEvents();  // the closed record windows go
    return result;
  }

  testsupport::ScriptedPresenter presenter_;
};

TEST_F(FrameCloseTest, EveryViewStoresItsRecordInListOrderBeforeTheBaseIsWritten) {
  ASSERT_EQ(OpenViewCount(), 1);
  Name(*OpenViewAt(0), u"Анна");
  Name(Open(), u"Борис");
  Open().SetModified(true);  // unnamed: stores nothing
  ASSERT_EQ(OpenViewCount(), 3);
  std::vector<size_t> recordsWhenAsked;
  std::vector<bool> frameShownWhenAsked;  // before the frame's destruction begins
  presenter_.OnShow([&](const testsupport::AskedBox&) {
    recordsWhenAsked.push_back(size_t(history_.Count()));
    frameShownWhenAsked.push_back(frame_->isVisible());
  });
  presenter_.Script({platform::IDYES, platform::IDYES});

  const int result = CloseInLoop();

  EXPECT_EQ(result, 1);
  EXPECT_EQ(ExitStatus(result), 0);
  const std::vector<testsupport::AskedBox> asked = presenter_.Asked();
  ASSERT_EQ(asked.size(), 2u);  // the views' destruction asks nothing more
  EXPECT_EQ(asked[0].text, NewRecordPrompt(u"Анна"));
  EXPECT_EQ(asked[1].text, NewRecordPrompt(u"Борис"));
  EXPECT_EQ(recordsWhenAsked, (std::vector<size_t>{0, 1}));
  EXPECT_EQ(frameShownWhenAsked, (std::vector<bool>{true, true}));
  EXPECT_EQ(NamesOf(History()), (std::vector<std::u16string>{u"Анна", u"Борис"}));
  EXPECT_FALSE(history_.IsModified());
  EXPECT_EQ(OpenViewCount(), 0);
}

TEST_F(FrameCloseTest, ARefusedRecordIsNotStoredAndNotAskedAgain) {
  Name(*OpenViewAt(0), u"Вера");
  presenter_.Script({platform::IDNO});
  EXPECT_EQ(ExitStatus(CloseInLoop()), 0);
  EXPECT_EQ(presenter_.Asked().size(), 1u);
  EXPECT_EQ(history_.Count(), 0);
}

TEST_F(FrameCloseTest, ClosingARecordWindowStoresItsRecord) {
  CQFView& view = Open();
  Name(view, u"Глеб");
  presenter_.Script({platform::IDYES});
  frame_->MdiArea()->subWindowList().back()->close();
  QApplication::processEvents();
  EXPECT_EQ(OpenViewCount(), 1);
  ASSERT_EQ(presenter_.Asked().size(), 1u);
  EXPECT_EQ(presenter_.Asked()[0].text, NewRecordPrompt(u"Глеб"));
  EXPECT_EQ(NamesOf(History()), std::vector<std::u16string>{u"Глеб"});
}

// The history's guards: a history that cannot be read, and a second copy of the program.
class HistoryGuardTest : public FrameCloseTest {
 protected:
  void SetUp() override { FrameTest::SetUp(); }

  static fs::path HistoryFile() { return LocalFolder() / "CHist.ini"; }

  // Stores a new record in the view as Ctrl+S does, answering Yes.
  void Store(CQFView& view, std::u16string_view name) {
    Name(view, name);
    presenter_.Script({platform::IDYES});
    view.SaveToBase(false);
  }

  CRecordBase next_;  // a later run's history; outlives the frame, whose closing still reads it
};

// A history that exists but cannot be read is named at start with its reason, every save of it
// is refused with the box, and the file stays byte for byte.
TEST_F(HistoryGuardTest, AnUnreadableHistoryIsNeverWrittenOver) {
  WriteHistory(HistoryFile(), {u"Анна", u"Борис", u"Вера"});
  const filetest::Bytes before = filetest::ReadBytes(HistoryFile());
  const ScopedReadFault unreadable(U16(HistoryFile()), EACCES);
  MakeFrame();
  std::vector<testsupport::AskedBox> asked = presenter_.Asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, u"Файл " + U16(HistoryFile()) + u" не удалось прочитать: " +
                               platform::FromOsPath(std::strerror(EACCES)) +
                               u".\nЗаписи не будут сохраняться, пока программа не будет "
                               u"запущена с читаемым файлом.");
  EXPECT_EQ(asked[0].Icon(), platform::MB_ICONSTOP);
  presenter_.Clear();
  Store(*OpenViewAt(0), u"Глеб");
  asked = presenter_.Asked();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].text, NewRecordPrompt(u"Глеб"));
  EXPECT_EQ(asked[1].text, u"Сохранение записей невозможно!");
  EXPECT_EQ(filetest::ReadBytes(HistoryFile()), before);
  EXPECT_EQ(ExitStatus(CloseInLoop()), 0);
  EXPECT_EQ(filetest::ReadBytes(HistoryFile()), before);
  EXPECT_FALSE(fs::exists(LocalFolder() / "CHist.bak"));
}

// Two copies with one home: the one started second is told and works read-only; the first
// copy's records, written while the second runs, are all there after the second closes.
TEST_F(HistoryGuardTest, ASecondCopyLosesNoRecordOfTheFirst) {
  WriteHistory(HistoryFile(), {u"Анна"});
  WriteHistory(LocalFolder() / "first.ini", {u"Анна", u"Борис"});
  const std::string lockPath = (LocalFolder() / "Velmora.lock").string();
  const std::string first = (LocalFolder() / "first.ini").string();
  const std::string target = HistoryFile().string();
  int ready[2];
  int go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The first copy: holds the folder, and writes its history when told.
    LockResult taken = LockResult::kFailed;
    CFileDescriptor lock = TakeExclusiveLock(lockPath, taken);
    char byte = taken == LockResult::kTaken ? 'y' : 'n';
    if (write(ready[1], &byte, 1) != 1 || read(go[0], &byte, 1) != 1) _exit(2);
    _exit(rename(first.c_str(), target.c_str()) == 0 ? 0 : 3);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  MakeFrame();
  std::vector<testsupport::AskedBox> asked = presenter_.Asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text,
            u"Программа уже запущена.\nЭта копия открывает записи только для чтения: записи, "
            u"сохраненные в ней, не будут записаны в файл.");
  EXPECT_EQ(NamesOf(history_), std::vector<std::u16string>{u"Анна"});
  presenter_.Clear();
  Store(*OpenViewAt(0), u"Вера");
  asked = presenter_.Asked();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].text, u"Сохранение записей невозможно!");
  ASSERT_EQ(write(go[1], "g", 1), 1);
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(status, 0);
  for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
  EXPECT_EQ(ExitStatus(CloseInLoop()), 0);
  EXPECT_EQ(NamesOf(History()), (std::vector<std::u16string>{u"Анна", u"Борис"}));

  // With the first copy gone the next one writes the history again.
  CRecordBase::SetGlobal(&next_);
  presenter_.Clear();
  MakeFrame();
  EXPECT_TRUE(presenter_.Asked().empty());
  Store(*OpenViewAt(0), u"Глеб");
  EXPECT_EQ(NamesOf(History()), (std::vector<std::u16string>{u"Анна", u"Борис", u"Глеб"}));
}

}  // namespace
