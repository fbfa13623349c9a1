// The frame's record commands over open record windows: chart files opened and saved, records
// stored and deleted, the record base dialog, the record's code, the help page and the window
// arrangement.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QWheelEvent>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "astro/chart/AstroIds.h"
#include "astro/chart/CodeAlphabet.h"
#include "astro/codec/ChartLineCodec.h"
#include "astro/records/CPersonRecord.h"
#include "core/files/FileSave.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "core/tests/FileTestSupport.h"
#include "core/text/CodePage1251.h"
#include "platform/MessageBox.h"
#include "tests/support/RecordingShellOpener.h"
#include "tests/support/ScriptedPresenter.h"
#include "ui/app/CommandTable.h"
#include "ui/app/Menus.h"
#include "ui/app/StoredPlacement.h"
#include "ui/dialogs/IDbViewDlg.h"
#include "ui/tests/FrameFixture.h"
#include "ui/tests/support/ScriptedDialogProvider.h"
#include "ui/views/CQFView.h"

namespace {

using namespace startuptest;

// Drives the main frame by command: each test makes the frame, puts a record window in a known
// state, sends a command through Dispatch and checks the windows, the record history, the stored
// settings, the files and the boxes that were asked. Message boxes, file dialogs and shell opens
// go to recording doubles, whose answers have to be scripted before Dispatch because a command
// asks during the call. Events are processed where windows open, close or change activation. The
// fixtures for deleting records and arranging windows build on the common one and add their own
// starting windows.
CDateTime Moment(int year, int month, int day, int hour, int minute, bool bce = false) {
  CDateTime moment;
  moment.Set(year, month, day, hour, minute, 0, !bce, false);
  return moment;
}

// Lists the names in the order of OpenViewAt, so comparing with a whole vector checks the number
// of windows and their order as well.
std::vector<std::u16string> Names() {
  std::vector<std::u16string> names;
  for (int i = 0; i < OpenViewCount(); ++i) names.push_back(OpenViewAt(i)->Document().Chart.Name);
  return names;
}

// The doubles are members, so they are made before SetUp and destroyed after TearDown: what the
// frame asks while it starts or closes is still answered by them.
class RecordCommandsTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    folder_ = testsupport::MakeScratchFolder("ovk");
  }
  void TearDown() override {
    // Nothing may ask while the windows close.
    for (int i = 0; i < OpenViewCount(); ++i) OpenViewAt(i)->SetModified(false);
    FrameTest::TearDown();
  }

  // Appends an ownership record to the history without asking; gives its index.
  int Add(std::u16string_view name, const CDateTime& moment = Moment(1984, 6, 7, 8, 9)) {
    CPersonRecord record;
    record.Chart.LocalMoment = moment;
    // Ownership is the type that the file and record base commands accept; they refuse a record of
    // the exile type.
    record.Chart.Type = kFormulaOwnership;
    record.Chart.Place = u"Пермь";
    record.Chart.Latitude = 58.0;
    record.Chart.Longitude = 56.25;
    record.SetName(name, history_);
    history_.StoreRecord(history_, false, false, true, record);
    // The record is added at the end, so its index is the new count less one; three calls on an
    // empty history give 0, 1 and 2.
    return history_.Count() - 1;
  }

  // The active view shows history record `index`, chosen in its name box as a user does.
  CQFView& Choose(int index) {
    // Needs a made frame with an active record window, as the pointer is used unchecked.
    CQFView& view = *CurrentView();
    // Filled again first, because Add writes to the history directly and the box may not list the
    // new record yet.
    view.FillRecordCombo();
    auto* combo = view.findChild<QComboBox*>(QStringLiteral("1002"));
    // The box lists the names in their Russian order; the item's data is the record's index.
    const int item = combo->findData(index);
    EXPECT_GE(item, 0) << index;
    // Changing the index in code does not make the box send `activated`, which it keeps for a
    // user's choice, so the signal is sent by hand as well.
    combo->setCurrentIndex(item);
    emit combo->activated(item);
    QApplication::processEvents();
    EXPECT_EQ(view.SelectedRecordIndex(), index);
    return view;
  }

  // A new record window; gives its view.
  CQFView& Open() {
    frame_->Dispatch(kCmdNewRecord);
    QApplication::processEvents();
    // The newest window's view is the last in the list.
    return *OpenViewAt(OpenViewCount() - 1);
  }

  // The active view named `name` at `moment`, computed again and not modified.
  CQFView& Shows(std::u16string_view name, const CDateTime& moment) {
    CQFView& view = *CurrentView();
    // The moment goes in through the date control and Refresh computes the chart from it; the name
    // is set afterwards, and the modified mark is cleared last so that no earlier step leaves it
    // on.
    view.DateControl().SetDate(moment);
    view.Refresh(true);
    view.Document().Chart.Name = std::u16string(name);
    view.UpdateCaption();
    view.SetModified(false);
    return view;
  }

  std::u16string Path(const char* name) const { return U16(folder_ / name); }

  fs::path folder_;
  testsupport::ScriptedPresenter presenter_;
  testsupport::ScriptedDialogProvider dialogs_;
  testsupport::RecordingShellOpener shell_;
};

TEST_F(RecordCommandsTest, AnotherFormulaTypeIsRefusedAndNothingChanges) {
  CMainFrame& frame = MakeFrame();
  Add(u"Иванов");
  CQFView& view = Choose(0);
  frame.Dispatch(kCmdTypeExile);
  ASSERT_EQ(view.Document().Chart.Type, kFormulaExile);
  RegWriteString(kRegOvkDir, U16(folder_) + u"/");
  // Both choosers have an answer ready, so a command that got past the type check would really
  // open or write something and be noticed, rather than end as a cancelled question.
  dialogs_.ScriptOpenFiles({Path("a.ovk")});
  dialogs_.ScriptSaveFiles({Path("a.ovk")});
  const struct {
    int id;
    std::u16string_view text;
  } cases[] = {
      {kCmdFileOpen, u"Открытие файлов возможно только для формул по владению!"},
      {kCmdSaveToFile, u"Сохранение возможно только для формул по владению!"},
      {kCmdSaveRecord, u"Сохранение возможно только для формул по владению!"},
      {kCmdDeleteRecord, u"Удаление возможно только для формул по владению!"},
      {kCmdImportZet, u"Импорт возможен только для формул по владению!"},
  };
  for (const auto& c : cases) {
    presenter_.Clear();
    // Marked again in each round, so a command that cleared the mark is found, and a refusal is
    // seen to come without a question about unsaved changes.
    view.SetModified(true);
    EXPECT_TRUE(frame.IsCommandEnabled(c.id)) << c.id;
    frame.Dispatch(c.id);
    QApplication::processEvents();
    const std::vector<testsupport::AskedBox> asked = presenter_.Asked();
    ASSERT_EQ(asked.size(), 1u) << c.id;
    EXPECT_EQ(asked[0].text, c.text);
    EXPECT_EQ(asked[0].caption, u"Нестандартный тип формулы");
    EXPECT_EQ(asked[0].Icon(), platform::MB_ICONINFORMATION);
    EXPECT_EQ(OpenViewCount(), 1) << c.id;
    EXPECT_EQ(history_.Count(), 1) << c.id;
    EXPECT_EQ(view.Document().Chart.Name, u"Иванов") << c.id;
    EXPECT_TRUE(view.Modified()) << c.id;
  }
  // The refusal has to come before any file question, so both choosers stay unasked although their
  // answers were ready.
  EXPECT_TRUE(dialogs_.OpenQuestions().empty());
  EXPECT_TRUE(dialogs_.SaveQuestions().empty());
  EXPECT_EQ(frame.RecordBaseDialog(), nullptr);
  EXPECT_FALSE(fs::exists(folder_ / "a.ovk"));
  EXPECT_EQ(RegReadString(kRegOvkDir, u""), U16(folder_) + u"/");
}

TEST_F(RecordCommandsTest, WithoutARecordWindowOnlyOpeningImportAndHelpAct) {
  CMainFrame& frame = MakeFrame();
  frame.MdiArea()->closeAllSubWindows();
  QApplication::processEvents();
  ASSERT_EQ(OpenViewCount(), 0);
  ASSERT_EQ(frame.ShownMenuSet(), MenuSet::kFrame);
  // A known text, so that copying the code with no window open would show as a change of the
  // clipboard.
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  // These commands stay enabled without a record window, so each of them has to cope with there
  // being no active view: no box, no question, no window.
  for (int id : {kCmdSaveToFile, kCmdSaveRecord, kCmdDeleteRecord, kCmdCopyFormulaCode}) {
    EXPECT_TRUE(frame.IsCommandEnabled(id)) << id;
    frame.Dispatch(id);
  }
  EXPECT_TRUE(presenter_.Asked().empty());
  EXPECT_TRUE(dialogs_.SaveQuestions().empty());
  EXPECT_TRUE(shell_.Urls().empty());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
  EXPECT_EQ(OpenViewCount(), 0);

  // No answer is scripted, but the question is recorded all the same, which is enough to show that
  // the command acted.
  frame.Dispatch(kCmdFileOpen);
  EXPECT_EQ(dialogs_.OpenQuestions().size(), 1u);
  frame.Dispatch(kCmdImportZet);
  ASSERT_NE(frame.RecordBaseDialog(), nullptr);
  EXPECT_TRUE(frame.RecordBaseDialog()->isVisible());
  // The temporary stream is closed at the end of this statement, so the page is on the disk when
  // the help command looks for it.
  std::ofstream(program_ / "helpm.html") << "<html></html>";
  frame.Dispatch(kCmdHelp);
  EXPECT_EQ(shell_.Urls().size(), 1u);
  EXPECT_TRUE(presenter_.Asked().empty());
}

TEST_F(RecordCommandsTest, AFileOfThreeLinesOpensThreeModifiedWindowsInFileOrder) {
  CMainFrame& frame = MakeFrame();
  std::vector<std::u16string> lines;
  const char16_t* names[] = {u"Анна", u"Борис", u"Вера"};
  // One window serves for all three lines: Shows replaces its record each time, so the text has to
  // be encoded within the round. The years become 1970, 1971 and 1972, by which the opened windows
  // are told apart later.
  for (int i = 0; i < 3; ++i) {
    lines.push_back(Shows(names[i], Moment(1970 + i, 3 + i, 10 + i, 12, 30))
                        .Document()
                        .Chart.EncodeText(false));
  }
  frame.MdiArea()->closeAllSubWindows();
  QApplication::processEvents();
  // The lines end in three different ways, "\r", "\n\n" and "\r\n". Each has to count as an end of
  // line, and the empty line in the middle must open no window.
  const std::string bytes = ToCp1251(lines[0] + u"\r" + lines[1] + u"\n\n" + lines[2] + u"\r\n");
  filetest::WriteBytes(folder_ / "three.ovk", bytes);
  // A folder other than the file's own, so the test can tell the folder the question starts in
  // from the one remembered after the choice.
  const std::u16string stored = U16(testsupport::MakeScratchFolder("stored")) + u"/";
  RegWriteString(kRegOvkDir, stored);
  dialogs_.ScriptOpenFiles({Path("three.ovk")});

  frame.Dispatch(kCmdFileOpen);
  QApplication::processEvents();
  ASSERT_EQ(dialogs_.OpenQuestions().size(), 1u);
  const stOpenFileQuestion& question = dialogs_.OpenQuestions()[0];
  EXPECT_EQ(question.folder, stored);
  EXPECT_EQ(question.filters,
            (std::vector<std::u16string>{u"Velmora Files (*.ovk)", u"All Files (*)"}));
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Анна", u"Борис", u"Вера"}));
  for (int i = 0; i < OpenViewCount(); ++i) {
    CQFView* view = OpenViewAt(i);
    // A record that comes from a file counts as modified from the start.
    EXPECT_TRUE(view->Modified()) << i;
    EXPECT_EQ(view->Document().Chart.LocalMoment.GetParts().year, 1970 + i);
    EXPECT_TRUE(
        view->parentWidget()->windowTitle().startsWith(QString::fromStdU16String(names[i])));
  }
  EXPECT_TRUE(frame.PendingLine().empty());
  // The folder of the chosen file has replaced the one the question started in.
  EXPECT_EQ(RegReadString(kRegOvkDir, u""), U16(folder_) + u"/");
  EXPECT_TRUE(presenter_.Asked().empty());
}

// Lines that are not chart lines open no window and are counted in one box; more than 30
// windows are asked about first.
TEST_F(RecordCommandsTest, AFileOfGarbageOpensNoWindowPerLine) {
  CMainFrame& frame = MakeFrame();
  const std::u16string line =
      Shows(u"Анна", Moment(1970, 3, 10, 12, 30)).Document().Chart.EncodeText(false);
  frame.MdiArea()->closeAllSubWindows();
  QApplication::processEvents();
  std::string garbage;
  for (int i = 0; i < 200; ++i) {
    garbage += "line " + std::to_string(i) + " of a file that holds no records at all\n";
  }
  garbage += "QF2" + std::string(60, '~') + "\n";  // code characters, but no date in them
  // The garbage stands before and after the one good line. Each copy has 200 plain lines and one
  // that starts like a code, so 201 twice gives the 402 skipped lines in the box.
  filetest::WriteBytes(folder_ / "garbage.ovk", garbage + ToCp1251(line) + "\n" + garbage);
  dialogs_.ScriptOpenFiles({Path("garbage.ovk")});
  frame.Dispatch(kCmdFileOpen);
  QApplication::processEvents();
  EXPECT_EQ(Names(), std::vector<std::u16string>{u"Анна"});
  std::vector<testsupport::AskedBox> asked = presenter_.Asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, u"В файле " + Path("garbage.ovk") +
                               u" пропущено строк, не являющихся записями: 402.");

  frame.MdiArea()->closeAllSubWindows();
  QApplication::processEvents();
  std::string many;
  // 31 is one more than the 30 windows that open without a question.
  for (int i = 0; i < 31; ++i) many += ToCp1251(line) + "\n";
  filetest::WriteBytes(folder_ / "many.ovk", many);
  presenter_.Clear();
  // Scripted before the command, as the question comes during Dispatch. No does not cancel the
  // file but limits it to its first 30 records.
  presenter_.Script({platform::IDNO});
  dialogs_.ScriptOpenFiles({Path("many.ovk")});
  frame.Dispatch(kCmdFileOpen);
  QApplication::processEvents();
  asked = presenter_.Asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, u"В файле 31 записей. Открыть все?\n«Нет» откроет первые 30.");
  EXPECT_EQ(OpenViewCount(), 30);
}

// Hostile chart files: a line of 20 MB of one code character, half a chart line, and a chart
// line with a tail longer than any the writer makes open no window; each is counted in the box.
// More than 30 lines, all opened on Yes, are read again rather than held.
TEST_F(RecordCommandsTest, HostileChartFilesOpenOnlyWholeLines) {
  CMainFrame& frame = MakeFrame();
  const std::string line = ToCp1251(
      Shows(u"Анна", Moment(1970, 3, 10, 12, 30)).Document().Chart.EncodeText(false));
  frame.MdiArea()->closeAllSubWindows();
  QApplication::processEvents();
  // The first entry is 20 << 20 = 20,971,520 bytes in one line; the last is a whole chart line
  // made too long by kLongestChartLine further characters.
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"huge.ovk", std::string(20 << 20, 'A')},
      {"half.ovk", line.substr(0, line.size() / 2)},
      {"tail.ovk", line + std::string(kLongestChartLine, '0')},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    // A good line follows each bad one, so the single window shows that reading goes on behind the
    // bad line, and the count of 1 shows that the bad line is skipped as one and not in pieces.
    filetest::WriteBytes(folder_ / file.name, file.bytes + "\r\n" + line + "\n");
    presenter_.Clear();
    dialogs_.ScriptOpenFiles({Path(file.name)});
    frame.Dispatch(kCmdFileOpen);
    QApplication::processEvents();
    EXPECT_EQ(Names(), std::vector<std::u16string>{u"Анна"});
    const std::vector<testsupport::AskedBox> asked = presenter_.Asked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, u"В файле " + Path(file.name) +
                                 u" пропущено строк, не являющихся записями: 1.");
    // Closed in each round, so that Names sees only the window of the next file.
    frame.MdiArea()->closeAllSubWindows();
    QApplication::processEvents();
  }

  std::string many;
  for (int i = 0; i < 31; ++i) many += line + "\n";
  filetest::WriteBytes(folder_ / "many.ovk", many);
  presenter_.Clear();
  presenter_.Script({platform::IDYES});
  dialogs_.ScriptOpenFiles({Path("many.ovk")});
  frame.Dispatch(kCmdFileOpen);
  QApplication::processEvents();
  EXPECT_EQ(presenter_.Asked().size(), 1u);
  // Yes opens the record beyond the limit too: 31 lines, 31 windows, and only the one question.
  EXPECT_EQ(OpenViewCount(), 31);
}

TEST_F(RecordCommandsTest, AnUnreadableFileOrACancelOpensNothing) {
  CMainFrame& frame = MakeFrame();
  frame.MdiArea()->closeAllSubWindows();
  QApplication::processEvents();
  RegWriteString(kRegOvkDir, u"/start/");
  // An empty answer is a cancelled dialog: the remembered folder has to stay as it was.
  dialogs_.ScriptOpenFiles({std::nullopt});
  frame.Dispatch(kCmdFileOpen);
  EXPECT_EQ(RegReadString(kRegOvkDir, u""), u"/start/");
  // A file that is gone by now, and a folder in place of a file.
  fs::create_directory(folder_ / "folder.ovk");
  // Two answers for the two commands below; with the cancelled question before them that makes the
  // three questions counted at the end.
  dialogs_.ScriptOpenFiles({Path("gone.ovk"), Path("folder.ovk")});
  frame.Dispatch(kCmdFileOpen);
  frame.Dispatch(kCmdFileOpen);
  QApplication::processEvents();
  EXPECT_EQ(OpenViewCount(), 0);
  EXPECT_TRUE(presenter_.Asked().empty());
  EXPECT_EQ(dialogs_.OpenQuestions().size(), 3u);
  // The folder is remembered once a file has been chosen, even though neither choice could be
  // read.
  EXPECT_EQ(RegReadString(kRegOvkDir, u""), U16(folder_) + u"/");
}

TEST_F(RecordCommandsTest, ChartFileChoosersStartInTheDocumentsUntilAFolderIsUsed) {
  CMainFrame& frame = MakeFrame();
  // The default folder is given without a slash at its end, while a remembered folder has one.
  const std::u16string documents = U16(FolderOf(platform::KnownFolder::kDocuments) / "Velmora");
  // Unscripted, so nothing is chosen and no folder is remembered; the save question that follows
  // therefore still starts in the documents.
  frame.Dispatch(kCmdFileOpen);
  Shows(u"Иванов Иван", Moment(1984, 6, 7, 8, 9));
  dialogs_.ScriptSaveFiles({Path("a.ovk")});
  frame.Dispatch(kCmdSaveToFile);
  // The save has remembered its folder under the same setting, so the next open question starts
  // there.
  frame.Dispatch(kCmdFileOpen);
  ASSERT_EQ(dialogs_.OpenQuestions().size(), 2u);
  ASSERT_EQ(dialogs_.SaveQuestions().size(), 1u);
  EXPECT_EQ(dialogs_.OpenQuestions()[0].folder, documents);
  EXPECT_EQ(dialogs_.SaveQuestions()[0].folder, documents);
  EXPECT_EQ(dialogs_.SaveQuestions()[0].fileName, u"Иванов Иван.ovk");
  EXPECT_EQ(dialogs_.OpenQuestions()[1].folder, U16(folder_) + u"/");
  // A remembered folder that is gone gives the documents again.
  fs::remove_all(folder_);
  frame.Dispatch(kCmdFileOpen);
  EXPECT_EQ(dialogs_.OpenQuestions().back().folder, documents);
}

TEST_F(RecordCommandsTest, TheProposedNameIsTheRecordsNameOrItsDate) {
  CMainFrame& frame = MakeFrame();
  RegWriteString(kRegOvkDir, U16(folder_) + u"/");
  // A record without a name is proposed by its date, with the year filled up to four digits, so
  // year 5 gives "0005-01-02.ovk". A slash in a name becomes a dash, since it would otherwise
  // separate folders.
  const struct {
    std::u16string_view name;
    CDateTime moment;
    std::u16string_view proposed;
  } cases[] = {
      {u"Иванов Иван", Moment(1984, 6, 7, 8, 9), u"Иванов Иван.ovk"},
      {u"", Moment(2019, 12, 11, 15, 0), u"2019-12-11.ovk"},
      {u"", Moment(5, 1, 2, 3, 4), u"0005-01-02.ovk"},
      {u"1/2 ставки", Moment(2000, 1, 1, 0, 0), u"1-2 ставки.ovk"},
  };
  for (const auto& c : cases) {
    Shows(c.name, c.moment);
    frame.Dispatch(kCmdSaveToFile);
  }
  // Fatal, because the loop below takes one question for each case by its index.
  ASSERT_EQ(dialogs_.SaveQuestions().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const stSaveFileQuestion& question = dialogs_.SaveQuestions()[i];
    EXPECT_EQ(question.fileName, cases[i].proposed);
    EXPECT_EQ(question.folder, U16(folder_) + u"/");
    EXPECT_EQ(question.defaultSuffix, u"ovk");
    EXPECT_TRUE(question.overwritePrompt);
    EXPECT_EQ(question.filters,
              (std::vector<std::u16string>{u"Velmora Files (*.ovk)", u"All Files (*)"}));
  }
  // Every question was cancelled: no file, no box.
  EXPECT_TRUE(fs::is_empty(folder_));
  EXPECT_TRUE(presenter_.Asked().empty());
}

TEST_F(RecordCommandsTest, ASavedFileIsOneLineThatOpensAsTheSameRecordWithItsLayout) {
  CMainFrame& frame = MakeFrame();
  CQFView& view = Shows(u"Петрова Мария", Moment(1990, 2, 3, 4, 5));
  view.Document().Chart.Sex = 2;
  // A layout of its own: the first block moved.
  std::u16string layout = view.LayoutText();
  // Takes code 7, or 8 if the block already stands at 7, so the text differs from the window's own
  // layout whatever that was.
  layout[3] = layout[3] == CodeChar(7) ? CodeChar(8) : CodeChar(7);
  ASSERT_TRUE(view.ApplyLayoutText(layout));
  // Read back from the view, so the later comparisons use the layout as the view gives it and not
  // the edited text.
  layout = view.LayoutText();
  view.SetManualPositions(true);
  // Encoded only after manual positions are switched on, to be compared with what the reopened
  // record gives.
  const std::u16string positions = view.Document().Chart.EncodePositions();
  dialogs_.ScriptSaveFiles({Path("maria.ovk")});

  frame.Dispatch(kCmdSaveToFile);
  EXPECT_TRUE(presenter_.Asked().empty());
  const filetest::Bytes bytes = filetest::ReadBytes(folder_ / "maria.ovk");
  ASSERT_FALSE(bytes.empty());
  // The file is the bare chart line: no line end at its end and none within it.
  EXPECT_NE(bytes.back(), '\n');
  EXPECT_NE(bytes.back(), '\r');
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 0);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), 0);
  // Decoded by iconv, so the check of the code page does not rest on the program's own conversion.
  const std::string decoded =
      filetest::ShellOutput("iconv -f CP1251 -t UTF-8 " + filetest::Quoted(folder_ / "maria.ovk"));
  const std::u16string line = view.Document().Chart.EncodeText(false);
  EXPECT_EQ(decoded, QString::fromStdU16String(line).toStdString());
  EXPECT_TRUE(decoded.starts_with("QF2"));
  EXPECT_NE(decoded.find("Петрова Мария"), std::string::npos);
  // A layout of its own is marked by "1" followed by the layout text at the end of the line.
  EXPECT_TRUE(decoded.ends_with("1" + QString::fromStdU16String(layout).toStdString()));
  EXPECT_EQ(RegReadString(kRegOvkDir, u""), U16(folder_) + u"/");

  // Back in a window of its own.
  dialogs_.ScriptOpenFiles({Path("maria.ovk")});
  frame.Dispatch(kCmdFileOpen);
  QApplication::processEvents();
  // The saved record's window stays open, so the reopened one is the second, at index 1.
  ASSERT_EQ(OpenViewCount(), 2);
  CQFView& reopened = *OpenViewAt(1);
  const CChart& chart = reopened.Document().Chart;
  EXPECT_EQ(chart.Name, u"Петрова Мария");
  EXPECT_EQ(chart.Sex, 2);
  EXPECT_EQ(chart.LocalMoment.GetParts().year, 1990);
  EXPECT_EQ(chart.LocalMoment.GetParts().month, 2);
  EXPECT_EQ(chart.LocalMoment.GetParts().day, 3);
  EXPECT_TRUE(reopened.ManualPositions());
  EXPECT_EQ(chart.EncodePositions(), positions);
  EXPECT_TRUE(reopened.OwnLayout());
  EXPECT_EQ(reopened.LayoutText(), layout);
  EXPECT_TRUE(reopened.Modified());

  // Without marks or a layout of its own the tail is "0" alone; the old file is the backup.
  reopened.SetManualPositions(false);
  reopened.SetOwnLayout(false);
  dialogs_.ScriptSaveFiles({Path("maria.ovk")});
  frame.Dispatch(kCmdSaveToFile);
  // Saving over a file keeps its former bytes under the same name with "bak" in place of "ovk".
  EXPECT_EQ(filetest::ReadBytes(folder_ / "maria.bak"), bytes);
  const filetest::Bytes second = filetest::ReadBytes(folder_ / "maria.ovk");
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(second.back(), '0');
}

TEST_F(RecordCommandsTest, ARecordBeforeTheCommonEraComesBackBeforeIt) {
  CMainFrame& frame = MakeFrame();
  frame.Dispatch(kCmdDateAD);  // the date control keeps the era
  // The last argument of Moment asks for a year before the common era; Moment passes its opposite
  // on to Set.
  CQFView& view = Shows(u"Цезарь", Moment(100, 7, 12, 12, 0, true));
  // Checked before the save: if the date control had dropped the era here, the way through the
  // file would prove nothing.
  ASSERT_FALSE(view.Document().Chart.LocalMoment.GetParts().ad);
  dialogs_.ScriptSaveFiles({Path("caesar.ovk")});
  frame.Dispatch(kCmdSaveToFile);
  dialogs_.ScriptOpenFiles({Path("caesar.ovk")});
  frame.Dispatch(kCmdFileOpen);
  QApplication::processEvents();
  ASSERT_EQ(OpenViewCount(), 2);
  const CDateTime::Parts parts = OpenViewAt(1)->Document().Chart.LocalMoment.GetParts();
  // The year comes back as a positive 100 and the era as a flag of its own, so both have to
  // survive.
  EXPECT_FALSE(parts.ad);
  EXPECT_EQ(parts.year, 100);
  EXPECT_EQ(parts.month, 7);
  EXPECT_EQ(parts.day, 12);
}

TEST_F(RecordCommandsTest, ASaveThatCannotBeWrittenSaysSoAndKeepsTheOldFile) {
  CMainFrame& frame = MakeFrame();
  Shows(u"Сидоров", Moment(1960, 5, 6, 7, 8));
  const std::string old = "old contents";
  filetest::WriteBytes(folder_ / "s.ovk", old);
  // Three ways to fail: the empty entry saves into a folder that does not exist, the others break
  // the save at the write and at the last rename.
  std::optional<SaveFault> faults[] = {std::nullopt, SaveFault::kWrite, SaveFault::kFinalRename};
  for (const std::optional<SaveFault>& fault : faults) {
    presenter_.Clear();
    // Set in each round to a folder that no case gives, so the folder found at the end was stored
    // by this round.
    RegWriteString(kRegOvkDir, u"/before/");
    // Lives until the end of the round, so the fault holds during Dispatch and is gone before the
    // next case.
    std::optional<ScopedSaveFault> scoped;
    if (fault) {
      scoped.emplace(*fault);
      dialogs_.ScriptSaveFiles({Path("s.ovk")});
    } else {
      dialogs_.ScriptSaveFiles({U16(folder_ / "missing" / "s.ovk")});
    }
    frame.Dispatch(kCmdSaveToFile);
    const std::vector<testsupport::AskedBox> asked = presenter_.Asked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, u"Сохранение записей невозможно!");
    EXPECT_EQ(asked[0].caption, u"Velmora");
    EXPECT_EQ(asked[0].Icon(), platform::MB_ICONSTOP);
    EXPECT_EQ(filetest::ReadBytes(folder_ / "s.ovk"), filetest::ToBytes(old));
    // Only the old file may be in the folder afterwards: a failed save must leave neither a
    // temporary file nor a backup.
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      files.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(files, std::vector<std::string>{"s.ovk"});
    // The chosen folder is remembered although the save failed, even when that folder does not
    // exist.
    const std::u16string folder = fault ? U16(folder_) + u"/" : U16(folder_ / "missing") + u"/";
    EXPECT_EQ(RegReadString(kRegOvkDir, u""), folder);
  }
}

TEST_F(RecordCommandsTest, StoringARecordNeedsANameAndAsksAsTheBaseAsks) {
  CMainFrame& frame = MakeFrame();
  CQFView& view = Shows(u"", Moment(1975, 1, 2, 3, 4));
  view.SetModified(true);
  frame.Dispatch(kCmdSaveRecord);
  std::vector<testsupport::AskedBox> asked = presenter_.Asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, u"Для сохранения нужно указать имя!");
  EXPECT_EQ(asked[0].caption, u"Velmora");
  EXPECT_EQ(asked[0].Icon(), platform::MB_ICONSTOP);
  // The refusal for want of a name comes before anything is stored.
  EXPECT_EQ(history_.Count(), 0);

  presenter_.Clear();
  view.Document().Chart.Name = u"Новиков";
  view.SetModified(true);
  // No answer is scripted here, and the record is stored all the same: a question without a script
  // is answered in favour of the command.
  frame.Dispatch(kCmdSaveRecord);
  QApplication::processEvents();
  asked = presenter_.Asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].text.find(u"Новиков"), std::u16string::npos);
  ASSERT_EQ(history_.Count(), 1);
  EXPECT_EQ(history_.At(0).Name(history_), u"Новиков");
  // Storing clears the mark, so the window has nothing left to save.
  EXPECT_FALSE(view.Modified());
  EXPECT_EQ(OpenViewCount(), 1);

  // Declined: the base stays as it was.
  presenter_.Clear();
  view.Document().Chart.Name = u"Орлов";
  view.SetModified(true);
  // With No the question is still asked once, but the history keeps the single record of the step
  // before.
  presenter_.Script({platform::IDNO});
  frame.Dispatch(kCmdSaveRecord);
  EXPECT_EQ(presenter_.Asked().size(), 1u);
  EXPECT_EQ(history_.Count(), 1);
}

// Each test starts with MakeViews, which builds the frame, the records and the windows; before
// that call the view pointers are null.
class DeleteRecordTest : public RecordCommandsTest {
 protected:
  // Three records; the first two windows show record 1, the third record 2, and the second
  // window is the active one.
  void MakeViews() {
    MakeFrame();
    Add(u"Первый");
    Add(u"Второй");
    Add(u"Третий");
    // Choose works on the active window, so each window is given its record right after it has
    // opened and before the next one opens.
    views_[0] = &Choose(1);
    views_[1] = &Open();
    Choose(1);
    views_[2] = &Open();
    Choose(2);
    frame_->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(views_[1]->parentWidget()));
    QApplication::processEvents();
    ASSERT_EQ(CurrentView(), views_[1]);
    // Boxes asked while the windows were set up are dropped, so the tests count only those of the
    // command.
    presenter_.Clear();
  }
  // Not owned: the windows hold these views, and the pointers are good only as long as the windows
  // are open.
  CQFView* views_[3] = {};
};

TEST_F(DeleteRecordTest, YesRemovesTheRecordAndResetsEveryViewThatShowsIt) {
  MakeViews();
  // Cleared first, so the mark found later can only come from the deletion.
  history_.SetModified(false);
  frame_->Dispatch(kCmdDeleteRecord);
  const std::vector<testsupport::AskedBox> asked = presenter_.Asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, u"Удаляется запись \"Второй\".\nВы уверены?");
  EXPECT_EQ(asked[0].caption, u"Velmora");
  EXPECT_EQ(asked[0].Icon(), platform::MB_ICONINFORMATION);
  EXPECT_EQ(asked[0].flags & platform::MB_TYPEMASK, platform::MB_YESNO);
  ASSERT_EQ(history_.Count(), 2);
  EXPECT_EQ(history_.At(0).Name(history_), u"Первый");
  EXPECT_EQ(history_.At(1).Name(history_), u"Третий");
  EXPECT_TRUE(history_.IsModified());
  // The first window was not active but showed the deleted record too, so it has to be reset just
  // like the active one.
  for (CQFView* view : {views_[0], views_[1]}) {
    EXPECT_TRUE(view->Document().Chart.Name.empty());
    EXPECT_EQ(view->SelectedRecordIndex(), -1);
    EXPECT_FALSE(view->Modified());
  }
  EXPECT_EQ(views_[2]->Document().Chart.Name, u"Третий");
  // The third record moves from index 2 to 1 when the second goes; the view that shows it has to
  // follow, or it would point past the end of the two that remain.
  EXPECT_EQ(views_[2]->SelectedRecordIndex(), 1);
  auto* combo = views_[2]->findChild<QComboBox*>(QStringLiteral("1002"));
  ASSERT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->itemText(1), QStringLiteral("Третий"));
}

TEST_F(DeleteRecordTest, NoChangesNothing) {
  MakeViews();
  presenter_.Script({platform::IDNO});
  frame_->Dispatch(kCmdDeleteRecord);
  EXPECT_EQ(presenter_.Asked().size(), 1u);
  EXPECT_EQ(history_.Count(), 3);
  // The names of all three windows are compared, so a view that was reset despite the No would be
  // found.
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Второй", u"Второй", u"Третий"}));
  EXPECT_EQ(views_[1]->SelectedRecordIndex(), 1);
}

TEST_F(DeleteRecordTest, WithoutASelectionOrANameTheActiveViewIsReset) {
  MakeViews();
  // A typed name that is in no entry.
  auto* combo = views_[1]->findChild<QComboBox*>(QStringLiteral("1002"));
  // Takes the selection away but leaves the record's data in the view, so the command finds
  // nothing in the base to delete.
  combo->setCurrentIndex(-1);
  ASSERT_EQ(views_[1]->SelectedRecordIndex(), -1);
  frame_->Dispatch(kCmdDeleteRecord);
  EXPECT_TRUE(presenter_.Asked().empty());
  EXPECT_EQ(history_.Count(), 3);
  // Only the active window loses its record; the other window with the same name keeps it, because
  // nothing was deleted.
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Второй", u"", u"Третий"}));

  // A selection but no name.
  frame_->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(views_[2]->parentWidget()));
  QApplication::processEvents();
  ASSERT_EQ(CurrentView(), views_[2]);
  // The reverse case: the box still selects a record, but the chart has no name, and that also
  // leads to a reset without a question.
  views_[2]->Document().Chart.Name.clear();
  frame_->Dispatch(kCmdDeleteRecord);
  EXPECT_TRUE(presenter_.Asked().empty());
  EXPECT_EQ(history_.Count(), 3);
  EXPECT_EQ(views_[2]->SelectedRecordIndex(), -1);
  EXPECT_EQ(views_[0]->Document().Chart.Name, u"Второй");
}

TEST_F(DeleteRecordTest, AnEntryThatIsNoLongerInTheBaseDeletesNothing) {
  MakeViews();
  // The entry goes while the question is open.
  presenter_.OnShow([this](const testsupport::AskedBox&) {
    // The higher index goes first, so that removing it does not move the other. One record is
    // left, and the index 1 held by the active view is past the end when the question returns.
    history_.RemoveAt(2);
    history_.RemoveAt(1);
  });
  frame_->Dispatch(kCmdDeleteRecord);
  EXPECT_EQ(presenter_.Asked().size(), 1u);
  EXPECT_EQ(history_.Count(), 1);
  // All views keep what they show: a deletion that found no entry must not reset them.
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Второй", u"Второй", u"Третий"}));
  EXPECT_EQ(views_[1]->SelectedRecordIndex(), 1);
}

TEST_F(RecordCommandsTest, TheRecordBaseDialogIsMadeOnceSizedByItsSetting) {
  CMainFrame& frame = MakeFrame();
  frame.Dispatch(kCmdImportZet);
  IDbViewDlg* dialog = frame.RecordBaseDialog();
  ASSERT_NE(dialog, nullptr);
  QApplication::processEvents();
  EXPECT_TRUE(dialog->isVisible());
  // The size without a stored placement; compare the next test, which stores one.
  EXPECT_EQ(dialog->size(), QSize(790, 575));
  // Whole on the screen with its frame, centred on the frame.
  EXPECT_TRUE(AvailableScreenArea(*dialog).contains(dialog->frameGeometry()));
  dialog->hide();
  frame.Dispatch(kCmdImportZet);
  // The same object comes back: the dialog is hidden and shown again rather than made anew, and
  // keeps its size.
  EXPECT_EQ(frame.RecordBaseDialog(), dialog);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->size(), QSize(790, 575));
}

TEST_F(RecordCommandsTest, TheStoredPlacementGivesTheDialogsSize) {
  // The four numbers are left, top, right and bottom, so the size is 840 - 200 = 640 by 580 - 100
  // = 480. They are stored before the frame is made.
  RegWriteString(kRegDBView, u"200|100|840|580");
  CMainFrame& frame = MakeFrame();
  frame.Dispatch(kCmdImportZet);
  ASSERT_NE(frame.RecordBaseDialog(), nullptr);
  EXPECT_EQ(frame.RecordBaseDialog()->size(), QSize(640, 480));
}

TEST_F(RecordCommandsTest, TheCodeGoesToTheClipboardAndTheTakerIsOpened) {
  CMainFrame& frame = MakeFrame();
  CQFView& view = Shows(u"Кодов", Moment(1988, 8, 8, 8, 8));
  const std::u16string line = view.Document().Chart.EncodeText(false);
  frame.Dispatch(kCmdCopyFormulaCode);
  // The code on the clipboard is the chart line as it is written to a file, with "QFD" put before
  // it.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromStdU16String(u"QFD" + line));
  // The file beside the program is handed over as a file URL, built the same way here so that
  // special characters in the path are written alike.
  const QString taker =
      QUrl::fromLocalFile(QString::fromStdString((program_ / "qf.cdr").string())).toString();
  EXPECT_EQ(shell_.Urls(), std::vector<std::u16string>{taker.toStdU16String()});
  EXPECT_TRUE(presenter_.Asked().empty());
}

TEST_F(RecordCommandsTest, AFailedOpenOfTheTakerIsIgnored) {
  // Made after the fixture's opener, it receives the opens from here on, and with `false` it
  // reports each of them as failed.
  testsupport::RecordingShellOpener failing(false);
  CMainFrame& frame = MakeFrame();
  frame.Dispatch(kCmdCopyFormulaCode);
  EXPECT_EQ(failing.Urls().size(), 1u);
  // The code is on the clipboard even though the open failed, so the copy does not depend on it.
  EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("QFD")));
  EXPECT_TRUE(presenter_.Asked().empty());
}

TEST_F(RecordCommandsTest, TheHelpPageIsTheOneBesideTheProgramWhateverTheSite) {
  CMainFrame& frame = MakeFrame();
  const std::u16string page = U16(program_ / "helpm.html");
  // Missing: the box names the file looked for, nothing is opened.
  frame.Dispatch(kCmdHelp);
  ASSERT_EQ(presenter_.Asked().size(), 1u);
  EXPECT_EQ(presenter_.Asked()[0].text, u"Описание программы не найдено:\n" + page);
  EXPECT_EQ(presenter_.Asked()[0].caption, u"Velmora");
  EXPECT_TRUE(shell_.Urls().empty());

  std::ofstream(program_ / "helpm.html") << "<html></html>";
  // A site address is set, yet the page beside the program has to be the one that opens.
  RegWriteString(kRegSiteAddress, u"https://a.example/docs");
  presenter_.Clear();
  frame.Dispatch(kCmdHelp);
  EXPECT_EQ(shell_.Urls(), std::vector<std::u16string>{page});
  EXPECT_TRUE(presenter_.Asked().empty());

  // Nothing takes it: the box says where the page is.
  testsupport::RecordingShellOpener failing(false);
  frame.Dispatch(kCmdHelp);
  // The boxes were cleared before the successful open, which asked nothing, so this one box
  // belongs to the failed open.
  ASSERT_EQ(presenter_.Asked().size(), 1u);
  EXPECT_NE(presenter_.Asked()[0].text.find(page), std::u16string::npos);
  EXPECT_EQ(presenter_.Asked()[0].caption, u"Velmora");
}

TEST(HelpPageTest, TheShippedPageIsRussianHtmlOnEveryTopic) {
  // Read as binary, so the bytes arrive unchanged for the encoding check below.
  std::ifstream in(VELMORA_HELP_PAGE, std::ios::binary);
  ASSERT_TRUE(in) << VELMORA_HELP_PAGE;
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>"));
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
  // Bytes that are not valid UTF-8 turn into replacement characters when decoded, so the page
  // equals its own round trip only if all of it is valid.
  EXPECT_TRUE(QString::fromUtf8(page.data(), qsizetype(page.size())).toUtf8() ==
              QByteArray(page.data(), qsizetype(page.size())));
  for (const char* topic :
       {"Формула", "Космограмма", "лунный день", "Новая запись", "Сохранить запись",
        "Атлас городов", "Тип формулы", "Макет страницы", "Параметры печати", "PDF",
        "Экспорт формулы в файл", "Экспорт в MS WORD", "Импорт из базы ZET",
        "Поиск близких Формул", "velmora-refbase", "Download Base URL"}) {
    EXPECT_NE(page.find(topic), std::string::npos) << topic;
  }
}

// The shipped help page as text, its markup left out.
QString HelpPageText() {
  std::ifstream in(VELMORA_HELP_PAGE, std::ios::binary);
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  QString text = QString::fromUtf8(page.data(), qsizetype(page.size()));
  // Tags are cut out without putting a space in their place, so a word that is partly marked up
  // stays whole.
  text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
  // Runs of white space become one space, so a phrase that the page breaks over two lines is still
  // found.
  return text.simplified();
}

// A menu text as the page writes it: no "&", no shortcut.
QString PlainMenuText(QString text) {
  text.remove(u'&');
  // The shortcut follows a tab in the menu text, so only the part before the first tab is kept.
  return text.section(u'\t', 0, 0);
}

TEST_F(RecordCommandsTest, TheHelpPageDescribesTheRecordWindowAndMenusAsTheyAre) {
  CMainFrame& frame = MakeFrame();
  const QString text = HelpPageText();
  // Every menu path «Menu → Item» is an item of the record window's or the preview's menus.
  const QRegularExpression path(QStringLiteral("«([^»]+?) → ([^»]+)»"));
  int paths = 0;
  for (auto found = path.globalMatch(text); found.hasNext(); ++paths) {
    const QRegularExpressionMatch match = found.next();
    // A path counts as known if at least one item of either menu set matches both its menu and its
    // item name.
    bool known = false;
    for (MenuSet set : {MenuSet::kRecord, MenuSet::kPreview}) {
      for (QMenu* menu : frame.Menus(set)) {
        if (PlainMenuText(menu->title()) != match.captured(1)) continue;
        for (QAction* item : menu->actions()) {
          // The command's own text goes first; an item whose command has none is compared by the
          // text it shows.
          const std::u16string_view command = CommandText(item->data().toInt(), set);
          const QString shown = command.empty() ? item->text() : QStringView(command).toString();
          known = known || PlainMenuText(shown) == match.captured(2);
        }
      }
    }
    EXPECT_TRUE(known) << match.captured(0).toStdString();
  }
  // Without this count a page whose paths the pattern no longer matched would pass with nothing
  // checked.
  EXPECT_GT(paths, 5);
  // The tabs stand at the top, the lunar day in the header line, four tables beside the
  // pictures; the preview is named.
  for (const char* said : {"Вкладки внизу", "пять таблиц"}) {
    EXPECT_FALSE(text.contains(QString::fromUtf8(said))) << said;
  }
  for (const char* said : {"В строке вверху окна", "лунный день", "четыре таблицы",
                           "Предварительный просмотр...", "правой кнопкой"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(said))) << said;
  }
}

// The tests work with the frame's MDI area: Windows gives its windows and Area the room they are
// laid out in.
class WindowArrangementTest : public RecordCommandsTest {
 protected:
  // Three record windows in a frame of 1000 × 1200 pixels, where a third of the area is more
  // than a window's least height.
  std::vector<QMdiSubWindow*> MakeWindows() {
    MakeFrame(1000, 1200);
    Open();
    Open();
    return Windows();
  }
  std::vector<QMdiSubWindow*> Windows() const {
    // Without an argument the list is in the order of creation, so index 0 is the window the frame
    // started with, whichever one is active.
    const QList<QMdiSubWindow*> list = frame_->MdiArea()->subWindowList();
    return {list.begin(), list.end()};
  }
  // The viewport's rectangle starts at (0, 0), in the coordinates that the windows' geometry uses.
  QRect Area() const { return frame_->MdiArea()->viewport()->rect(); }
};

TEST_F(WindowArrangementTest, TileGivesEachShownWindowTheFullWidthAndAThirdOfTheHeight) {
  std::vector<QMdiSubWindow*> windows = MakeWindows();
  ASSERT_EQ(windows.size(), 3u);
  // The one minimised window stays out.
  windows[0]->showMinimized();
  QApplication::processEvents();
  // Activated after the other was minimised, because the tiling starts with the active window.
  frame_->MdiArea()->setActiveSubWindow(windows[1]);
  QApplication::processEvents();
  frame_->Dispatch(kCmdTile);
  QApplication::processEvents();
  const QRect area = Area();
  // The second window gets the height less this half, so no pixel is lost on an odd height: 901
  // gives 450 and 451.
  const int half = area.height() / 2;
  // The active window on top.
  EXPECT_EQ(windows[1]->geometry(), QRect(0, 0, area.width(), half));
  EXPECT_EQ(windows[2]->geometry(), QRect(0, half, area.width(), area.height() - half));
  EXPECT_TRUE(windows[0]->isMinimized());

  windows[0]->showNormal();
  windows[2]->showMaximized();
  QApplication::processEvents();
  frame_->Dispatch(kCmdTile);
  QApplication::processEvents();
  // Each row's border is computed from the whole height, so rounding does not add up: 1000 gives
  // 0, 333, 666 and 1000, rows of 333, 333 and 334.
  const int rows[] = {0, area.height() / 3, area.height() * 2 / 3, area.height()};
  for (int i = 0; i < 3; ++i) {
    QMdiSubWindow* window = Windows()[size_t(i)];
    EXPECT_FALSE(window->isMaximized()) << i;
  }
  // Topmost first: the maximised window was active.
  EXPECT_EQ(windows[2]->geometry(), QRect(0, rows[0], area.width(), rows[1] - rows[0]));
  std::vector<int> tops;
  for (QMdiSubWindow* window : windows) {
    EXPECT_EQ(window->width(), area.width());
    tops.push_back(window->y());
  }
  // Only the first place is fixed by the active window; the tops are sorted, as the order of the
  // other two is not checked here.
  std::sort(tops.begin(), tops.end());
  EXPECT_EQ(tops, (std::vector<int>{rows[0], rows[1], rows[2]}));
}

TEST_F(WindowArrangementTest, TileOnASmallAreaLeavesEveryTitleBarInSight) {
  MakeFrame(1600, 700);
  for (int i = 0; i < 4; ++i) Open();
  ASSERT_EQ(Windows().size(), 5u);
  // Side by side on the wide area, stepped down the narrow one.
  for (const QSize screen : {QSize(1600, 700), QSize(1000, 600)}) {
    frame_->resize(screen);
    QApplication::processEvents();
    frame_->Dispatch(kCmdTile);
    QApplication::processEvents();
    const QRect area = Area();
    // Makes sure the case is reached: if five windows of least height fitted below each other,
    // plain rows would do and nothing would overlap.
    ASSERT_LT(area.height(), 5 * Windows()[0]->minimumHeight());
    // The stacking order goes from the bottom window to the topmost, so every window after index i
    // lies above it.
    const QList<QMdiSubWindow*> stack = frame_->MdiArea()->subWindowList(QMdiArea::StackingOrder);
    for (qsizetype i = 0; i < stack.size(); ++i) {
      const QRect one = stack[i]->geometry();
      EXPECT_TRUE(area.contains(one)) << screen.width() << ": " << i;
      EXPECT_GE(one.height(), stack[i]->minimumHeight()) << screen.width() << ": " << i;
      // A point of its title bar lies under no window stacked above it.
      const QPoint title = one.topLeft() + QPoint(one.width() / 2, 4);
      for (qsizetype j = i + 1; j < stack.size(); ++j) {
        EXPECT_FALSE(stack[j]->geometry().contains(title)) << screen.width() << ": " << i << " " << j;
      }
    }
  }
}

TEST_F(WindowArrangementTest, TheFirstWindowOpensWithEveryBlockWhole) {
  // A frame large enough that the first window can take the size its whole content needs.
  MakeFrame(1900, 1200);
  ASSERT_EQ(OpenViewCount(), 1);
  CQFView& view = *OpenViewAt(0);
  const QSize whole = view.WholeViewSize();
  EXPECT_GE(view.width(), whole.width());
  EXPECT_GE(view.height(), whole.height());
  // The column at the angles table's own width, down to the years table.
  const CTableWindow& angles = view.Table(CQFView::kAngles);
  EXPECT_EQ(angles.width(), angles.ContentWidth());
  EXPECT_LE(view.Table(CQFView::kYears).geometry().bottom(), view.height());
  EXPECT_TRUE(view.Table(CQFView::kYears).isVisible());
  // With the last table inside the view there is nothing to scroll to, so the bar stays hidden.
  EXPECT_FALSE(view.findChild<QScrollBar*>("columnScroll")->isVisible());
}

// On a small screen the tables column scrolls down to its last table, the header kept clear.
TEST_F(WindowArrangementTest, AColumnTallerThanTheRoomScrollsToItsLastTable) {
  MakeFrame(800, 600);
  CQFView& view = *OpenViewAt(0);
  QScrollBar* scroll = view.findChild<QScrollBar*>("columnScroll");
  ASSERT_NE(scroll, nullptr);
  ASSERT_TRUE(scroll->isVisible());
  const CTableWindow& scores = view.Table(CQFView::kScores);
  const CTableWindow& years = view.Table(CQFView::kYears);
  // Kept before scrolling: it is the top of the column, above which no table may show later.
  const int top = scores.y();
  // Makes sure the last table really ends below the view, so the scrolling that follows has
  // something to do.
  EXPECT_GT(years.geometry().bottom(), view.height());
  EXPECT_LE(scroll->geometry().right(), view.width());
  EXPECT_LE(view.Table(CQFView::kAngles).geometry().right(), scroll->x());

  // An angle of -120 is one notch of a common wheel turned towards the user, which scrolls down.
  // The event is sent straight to the view, so no real pointer is needed.
  QWheelEvent down(QPointF(10, 300), view.mapToGlobal(QPointF(10, 300)), QPoint(), QPoint(0, -120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&view, &down);
  EXPECT_GT(scroll->value(), 0);
  scroll->setValue(scroll->maximum());
  EXPECT_LE(years.geometry().bottom(), view.height() - 2);
  EXPECT_TRUE(years.isVisible());
  // What scrolled above the column's top is masked off or hidden.
  const CTableWindow& angles = view.Table(CQFView::kAngles);
  for (const CTableWindow* table : {&scores, &angles}) {
    if (!table->isVisible()) continue;
    // An empty mask means the widget is not masked at all, so its whole rectangle counts as shown.
    const QRegion shown = table->mask().isEmpty() ? QRegion(table->rect()) : table->mask();
    // The mask is in the table's own coordinates and is moved by the table's position to compare
    // it with the column's top.
    EXPECT_GE(shown.boundingRect().translated(table->pos()).top(), top);
  }
  scroll->setValue(0);
  EXPECT_EQ(scores.y(), top);
  // Back at the start the mask has to go too, or the table would stay cut off.
  EXPECT_TRUE(scores.mask().isEmpty());
}

TEST_F(WindowArrangementTest, CascadeStepsTheWindowsDownAndRight) {
  std::vector<QMdiSubWindow*> windows = MakeWindows();
  // Tiled first, so all the windows start in the same column and the cascade has to move them.
  frame_->Dispatch(kCmdTile);
  QApplication::processEvents();
  frame_->Dispatch(kCmdCascade);
  QApplication::processEvents();
  std::vector<QPoint> corners;
  for (QMdiSubWindow* window : Windows()) corners.push_back(window->pos());
  // Sorted from the top down, so the check does not depend on which window the cascade puts first.
  std::sort(corners.begin(), corners.end(), [](QPoint a, QPoint b) { return a.y() < b.y(); });
  EXPECT_EQ(corners[0], QPoint(0, 0));
  EXPECT_GT(corners[1].x(), corners[0].x());
  EXPECT_GT(corners[1].y(), corners[0].y());
  // Both steps have to be equal, in x as well as in y.
  EXPECT_EQ(corners[2] - corners[1], corners[1] - corners[0]);
}

TEST_F(WindowArrangementTest, ArrangeIconsLinesTheMinimisedWindowsUpAlongTheBottom) {
  std::vector<QMdiSubWindow*> windows = MakeWindows();
  // Minimised in the reverse order, yet the first window has to stand first in the row: the order
  // of minimising does not decide the places.
  windows[2]->showMinimized();
  windows[0]->showMinimized();
  QApplication::processEvents();
  // Both are put away from the bottom edge, so the command has to move them.
  windows[0]->move(300, 100);
  windows[2]->move(20, 20);
  const QRect normal = windows[1]->geometry();
  frame_->Dispatch(kCmdArrangeIcons);
  QApplication::processEvents();
  const int bottom = Area().height();
  EXPECT_EQ(windows[0]->geometry().topLeft(), QPoint(0, bottom - windows[0]->height()));
  // The second one starts where the first one ends, at its width, and each is placed by its own
  // height above the bottom.
  EXPECT_EQ(windows[2]->geometry().topLeft(),
            QPoint(windows[0]->width(), bottom - windows[2]->height()));
  EXPECT_EQ(windows[1]->geometry(), normal);
}

TEST_F(WindowArrangementTest, TheWindowMenuListsTheOpenRecordWindowsTheActiveOneChecked) {
  std::vector<QMdiSubWindow*> windows = MakeWindows();
  ASSERT_EQ(windows.size(), 3u);
  windows[1]->setWindowTitle(QStringLiteral("Иван & Мария"));
  frame_->MdiArea()->setActiveSubWindow(windows[2]);
  QApplication::processEvents();
  QMenu* menu = frame_->Menus(MenuSet::kRecord)[kRecordWindowMenu];
  // Picks the window entries out by their text, an ampersand followed by a digit; the other items
  // of the menu are passed over.
  const auto listed = [menu] {
    std::vector<QAction*> items;
    for (QAction* action : menu->actions()) {
      if (!action->isSeparator() && action->text().startsWith(QLatin1Char('&')) &&
          action->text().at(1).isDigit())
        items.push_back(action);
    }
    return items;
  };
  // The list is built when the menu is about to show; sending the signal does that without opening
  // the menu.
  emit menu->aboutToShow();
  std::vector<QAction*> items = listed();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0]->text(), QStringLiteral("&1 ") + windows[0]->windowTitle());
  // An ampersand in a title is doubled, since a single one would be taken as the mark of an access
  // key.
  EXPECT_EQ(items[1]->text(), QStringLiteral("&2 Иван && Мария"));
  EXPECT_EQ(items[2]->text(), QStringLiteral("&3 ") + windows[2]->windowTitle());
  EXPECT_FALSE(items[0]->isChecked());
  EXPECT_TRUE(items[2]->isChecked());
  // The list follows the cascade and tile items after a separator.
  const QList<QAction*> all = menu->actions();
  const qsizetype first = all.indexOf(items[0]);
  // At least three actions come before the list: cascade, tile and the separator.
  ASSERT_GE(first, 3);
  EXPECT_TRUE(all[first - 1]->isSeparator());
  items[0]->trigger();
  QApplication::processEvents();
  EXPECT_EQ(frame_->MdiArea()->activeSubWindow(), windows[0]);
  // Opened again, the menu lists the windows once, at most nine.
  for (int i = 0; i < 8; ++i) Open();
  // Now 3 + 8 = 11 windows are open, two more than the nine that are listed.
  emit menu->aboutToShow();
  items = listed();
  ASSERT_EQ(items.size(), 9u);
  EXPECT_EQ(items[8]->text().left(3), QStringLiteral("&9 "));
  int separators = 0;
  // Counts the separators over the whole menu: a second one would mean that the former list was
  // not cleared before the new one was added.
  for (QAction* action : menu->actions()) separators += action->isSeparator();
  EXPECT_EQ(separators, 1);
}

}  // namespace
