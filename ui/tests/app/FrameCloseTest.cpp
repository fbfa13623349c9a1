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
#include <cstdlib>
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
#include "platform/Utf.h"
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

// A history the program cannot read as one, over two runs of the program: one box, the file
// moved aside as it was, and the records saved in both runs go to a new file beside it.
class UnreadableHistoryTest : public HistoryGuardTest,
                              public ::testing::WithParamInterface<const char*> {
 protected:
  // The bytes of the history of the kind under test.
  static filetest::Bytes Damaged() {
    fs::create_directories(LocalFolder());
    if (std::string_view(GetParam()) == "random bytes") return filetest::RandomBytes(50000, 11);
    // What an editor's «Unicode» save makes of a history of 1000 records.
    std::vector<std::u16string> names;
    for (int i = 0; i < 1000; ++i) names.push_back(u"Запись " + U16(std::to_string(i)));
    WriteHistory(HistoryFile(), names);
    const fs::path converted = LocalFolder() / "utf16.ini";
    EXPECT_EQ(std::system(("iconv -f CP1251 -t UTF-16 " + filetest::Quoted(HistoryFile()) +
                           " > " + filetest::Quoted(converted))
                              .c_str()),
              0);
    const filetest::Bytes bytes = filetest::ReadBytes(converted);
    fs::remove(converted);
    return bytes;
  }
};

TEST_P(UnreadableHistoryTest, IsKeptAsideAndSavingStartsANewFile) {
  const filetest::Bytes bytes = Damaged();
  ASSERT_GT(bytes.size(), 1000u);
  filetest::WriteBytes(HistoryFile(), bytes);
  const fs::path kept = LocalFolder() / "CHist-1.ini";
  MakeFrame();
  std::vector<testsupport::AskedBox> asked = presenter_.Asked();
  ASSERT_EQ(asked.size(), 1u);
  const std::u16string start = u"Файл " + U16(HistoryFile()) + u" не читается как история записей";
  EXPECT_EQ(asked[0].text.substr(0, start.size()), start);
  EXPECT_NE(asked[0].text.find(u"\nФайл сохранен без изменений как " + U16(kept) +
                               u", записи будут сохраняться в новый файл."),
            std::u16string::npos)
      << platform::Utf16ToUtf8(asked[0].text);
  EXPECT_EQ(asked[0].Icon(), platform::MB_ICONWARNING);
  EXPECT_EQ(history_.Count(), 0);
  EXPECT_EQ(filetest::ReadBytes(kept), bytes);
  presenter_.Clear();
  Store(*OpenViewAt(0), u"Глеб");
  EXPECT_EQ(presenter_.Asked().size(), 1u);
  EXPECT_EQ(NamesOf(History()), std::vector<std::u16string>{u"Глеб"});
  EXPECT_EQ(ExitStatus(CloseInLoop()), 0);

  // The second run reads the new file and says nothing; its saves leave the kept file alone.
  CRecordBase::SetGlobal(&next_);
  presenter_.Clear();
  MakeFrame();
  EXPECT_TRUE(presenter_.Asked().empty());
  EXPECT_EQ(NamesOf(next_), std::vector<std::u16string>{u"Глеб"});
  Store(*OpenViewAt(0), u"Дина");
  EXPECT_EQ(ExitStatus(CloseInLoop()), 0);
  EXPECT_EQ(NamesOf(History()), (std::vector<std::u16string>{u"Глеб", u"Дина"}));
  EXPECT_EQ(filetest::ReadBytes(kept), bytes);
  EXPECT_FALSE(fs::exists(LocalFolder() / "CHist-2.ini"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnreadableHistoryTest,
                         ::testing::Values("utf-16", "random bytes"),
                         [](const auto& info) {
                           return std::string(info.param) == "utf-16" ? "Utf16" : "RandomBytes";
                         });

// A copy that cannot make or lock its lock file (in its place a folder, or a symbolic link,
// which no user, root included, may open as it) reads the history only, and says so.
TEST_F(HistoryGuardTest, ACopyWithoutTheLockReadsTheHistoryOnly) {
  struct Case {
    const char* kind;
    int error;
  } cases[] = {{"folder", EISDIR}, {"link", ELOOP}};
  const fs::path lock = LocalFolder() / "Velmora.lock";
  CRecordBase runs[2];
  for (size_t i = 0; i < 2; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.kind);
    WriteHistory(HistoryFile(), {u"Анна"});
    const filetest::Bytes before = filetest::ReadBytes(HistoryFile());
    fs::remove_all(lock);
    if (c.error == EISDIR) {
      fs::create_directory(lock);
    } else {
      fs::create_symlink(LocalFolder() / "elsewhere.lock", lock);
    }
    CRecordBase::SetGlobal(&runs[i]);
    presenter_.Clear();
    MakeFrame();
    std::vector<testsupport::AskedBox> asked = presenter_.Asked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, u"Не удалось создать или заблокировать файл " + U16(lock) + u": " +
                                 platform::FromOsPath(std::strerror(c.error)) +
                                 u".\nЭта копия открывает записи только для чтения: записи, "
                                 u"сохраненные в ней, не будут записаны в файл.");
    EXPECT_EQ(asked[0].Icon(), platform::MB_ICONWARNING);
    EXPECT_EQ(NamesOf(runs[i]), std::vector<std::u16string>{u"Анна"});
    presenter_.Clear();
    Store(*OpenViewAt(0), u"Вера");
    asked = presenter_.Asked();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].text, u"Сохранение записей невозможно!");
    EXPECT_EQ(ExitStatus(CloseInLoop()), 0);
    EXPECT_EQ(filetest::ReadBytes(HistoryFile()), before);
    EXPECT_FALSE(fs::exists(LocalFolder() / "CHist.bak"));
    EXPECT_FALSE(fs::exists(LocalFolder() / "elsewhere.lock"));
    runs[i].SetModified(false);
  }
  CRecordBase::SetGlobal(&history_);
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
