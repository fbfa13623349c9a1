// The record base dialog over a fixture folder tree: its layout, the folder question, the tree,
// the record rows and the formula of the selected record, the hand-over to a new record window,
// the panes, the font, hiding, and what the frame's closing writes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "astro/sky/CenturyTableRange.h"
#include "astro/sky/SkyCenturies.h"
#include "core/settings/AppFolders.h"
#include "core/settings/Registry.h"
#include "core/text/CodePage1251.h"
#include "core/text/Format.h"
#include "platform/FontChooser.h"
#include "platform/SettingsStore.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/ScriptedFontChooser.h"
#include "tests/support/ScriptedPresenter.h"
#include "ui/dialogs/IDbViewDlg.h"
#include "ui/dialogs/PaneContainer.h"
#include "ui/dialogs/ReportList.h"
#include "ui/tests/FrameFixture.h"
#include "ui/tests/support/ScriptedDialogProvider.h"
#include "ui/views/CChildFrame.h"
#include "ui/views/CQFView.h"
#include "ui/views/OpenViews.h"

namespace fs = std::filesystem;

namespace {

using startuptest::U16;

QString Q(std::u16string_view text) { return QStringView(text).toString(); }

// Own lines: name; date; time; zone; place; latitude; longitude; sex; notes; picture; text.
const char16_t kOwnBase[] =
    u"Иванов Иван;11.12.2019 ;14:05:00;+03:00:00;Москва;55n45;37e37;М;заметка;;\n"
    u"Петрова;15.03.0044 до н.э. ;12:00:00;+02:00:00;Рим;41n54;12e30;Ж;;;\n"
    u"Сидоров;01.06.1850 ;10:00:00;+05:30:00;Дели;28n36;77e12;;;;\n";
// Two records, each one line of the file although its literal is split in two. Here a leading word
// precedes the name, and the coordinates come before the place, the reverse of kOwnBase. The tests
// expect both layouts to fill the same list columns, so a change to the field order here changes
// what is being tested.
const char16_t kZetBase[] =
    u"Натал;Иванов Иван;15.03.1980 ;07:05:09;+03:00:00;55n45;37e37;Москва;;М;;;;;;;;;;;;;;"
    u"Велмора;;;;;-1\n"
    u"Натал;Петрова;05.06.1990 ;23:59:00;-03:30:00;33s30;70w15;Сантьяго;;Ж;;;;;;;;;;;;;;"
    u"Велмора;;;;;0\n";

// Encodes the UTF-16 text to code page 1251 bytes before writing and creates the parent folder
// first, so "sub/inner.zbs" needs no separate step. Tests also call it to replace a base while the
// dialog is open.
void WriteCp1251(const fs::path& path, std::u16string_view text) {
  fs::create_directories(path.parent_path());
  filetest::WriteBytes(path, ToCp1251(text));
}

// Reads one column from top to bottom, so a single comparison checks the number of rows, their
// order and their texts.
std::vector<QString> RowTexts(const ReportList& list, int column) {
  std::vector<QString> texts;
  for (int row = 0; row < list.RowCount(); ++row) texts.push_back(list.Row(row)->text(column));
  return texts;
}

// Searches all levels of the tree for an exact name and returns nullptr when there is none, which
// the tests also use to prove that an entry was left out. With equal names the first match wins,
// so the fixture keeps its names distinct.
QTreeWidgetItem* TreeItem(QTreeWidget& tree, const QString& name) {
  const QList<QTreeWidgetItem*> found =
      tree.findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.front();
}

// Returns just the state and drops the bounds of the interval in which it holds; SetUp calls
// CenturySkyStateAt itself because it needs the start bound.
SkyState StateAt(const CDateTime& universal) {
  SkyState state;
  CDateTime start(0), end(0);
  CenturySkyStateAt(universal, state, start, end);
  return state;
}

// Builds a scratch folder of bases and a small set of sky tables, then drives one dialog over
// them. A test normally calls Open and then Select; tests that need the main frame as parent
// create the dialog themselves, after MakeFrame.
class RecordBaseDialogTest : public startuptest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // Century tables of 1900 .. 2099 only.
    SkyCenturies() = SkyCenturyIndex{};
    // The table files have to be in the program folder before LoadSkyCenturies runs. Two centuries
    // are linked, so a date such as 1850 has no sky state, which the formula test relies on.
    fs::create_directories(program_ / "QFC");
    for (const char* name : {"9900.qfc", "10000.qfc"}) {
      fs::create_symlink(fs::path(VELMORA_SOURCE_DIR) / "data" / "QFC" / name,
                         program_ / "QFC" / name);
    }
    // The index was emptied above, so a first year of 9900 proves that it was filled from these
    // two links and not left over from an earlier test.
    ASSERT_TRUE(LoadSkyCenturies());
    ASSERT_EQ(CenturyTablesFirstYear(), 9900);

    bases_ = testsupport::MakeScratchFolder("bases");
    WriteCp1251(bases_ / "own.zbs", kOwnBase);
    WriteCp1251(bases_ / "zet.zbs", kZetBase);
    // A base without a single byte and, below, a folder without a base: neither may appear in the
    // tree.
    WriteCp1251(bases_ / "empty.zbs", u"");
    fs::create_directories(bases_ / "nobase");
    // A moment one minute before a change of the sky, in UT: its local time at +3 h lies
    // after the change.
    SkyState later;
    CDateTime start(0), end(0);
    CDateTime probe(0);
    // Any moment inside a sky state would do: the call below returns the bounds of the state
    // around it, and `start` is the change the fixture needs.
    probe.Set(2019, 12, 11, 12, 0, 0, true, false);
    CenturySkyStateAt(probe, later, start, end);
    // Offsets are in days, so 1/1440 is one minute and 3/24 is three hours. If the sky changes at
    // 09:00 UT, the record's moment is 08:59 UT and its local clock shows 11:59, which read as UT
    // would fall after the change.
    changeUT_ = AddDaysToDateTime(start, -1.0 / 1440.0);
    const CDateTime local = AddDaysToDateTime(changeUT_, 3.0 / 24.0);
    const CDateTime::Parts parts = local.GetParts();
    // The seconds are written as 00, so the moment in the file can be slightly earlier than
    // changeUT_; that keeps it on the same side of the change.
    WriteCp1251(bases_ / "sub" / "inner.zbs",
                FormatText(u"Перемена;%02d.%02d.%04d ;%02d:%02d:00;+03:00:00;Москва;55n45;37e37;М;;;\n",
                           parts.day, parts.month, parts.year, parts.hour, parts.minute));
  }
  void TearDown() override {
    // The dialog goes before the frame: when the frame is its parent, Qt would delete the dialog
    // as a child and dialog_ would then delete it a second time.
    dialog_.reset();
    // The font chooser and the sky index are shared by the whole process, so both are put back for
    // the tests that follow.
    platform::SetFontChooser(nullptr);
    FrameTest::TearDown();
    SkyCenturies() = SkyCenturyIndex{};
  }

  // A dialog over `host_` of 900 × 600 pixels, shown, with "ZET Base" set to the fixture.
  IDbViewDlg& Open(bool withFolder = true) {
    // With `withFolder` false the setting stays unset, which makes the dialog ask for a folder as
    // it opens. The value is written before the dialog is shown, because showing it fills the
    // tree.
    if (withFolder) RegWriteString(u"ZET Base", U16(bases_));
    dialog_ = std::make_unique<IDbViewDlg>(&host_);
    dialog_->resize(900, 600);
    dialog_->show();
    // Lets the pending layout events run, so that sizes and geometry are final when the caller
    // reads them.
    QApplication::processEvents();
    return *dialog_;
  }

  // Making the item current is what loads the base and fills the list, as a click or an arrow key
  // would. A missing name fails the test, but ASSERT returns from this helper alone, so the
  // calling test runs on.
  void Select(const QString& base) {
    QTreeWidgetItem* item = TreeItem(dialog_->Tree(), base);
    ASSERT_NE(item, nullptr) << base.toStdString();
    dialog_->Tree().setCurrentItem(item);
  }

  fs::path bases_;
  // The universal moment of the record in "inner", one minute before the sky changes.
  CDateTime changeUT_{0};
  QWidget host_;
  // Answers the folder question in place of a real window and keeps the titles and start folders
  // it was given. With nothing scripted it behaves as a cancelled choice.
  testsupport::ScriptedDialogProvider provider_;
  testsupport::ScriptedPresenter presenter_;  // the closing views' questions
  // Declared after host_, so even without TearDown it would be destroyed before the widget that is
  // its parent.
  std::unique_ptr<IDbViewDlg> dialog_;
};

TEST_F(RecordBaseDialogTest, CaptionButtonsMenuColumnsAndPanes) {
  RegWriteString(u"DBColumns", u"100|x|30");
  IDbViewDlg& dialog = Open();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Импорт данных"));
  // Buttons are found by command number: 32819 opens the folder, 1 imports and 2 closes.
  EXPECT_EQ(dialog.Button(32819)->text(), QStringLiteral("Открыть каталог базы"));
  EXPECT_EQ(dialog.Button(1)->text(), QStringLiteral("Импорт"));
  EXPECT_EQ(dialog.Button(2)->text(), QStringLiteral("Закрыть"));
  ASSERT_EQ(dialog.MenuBar().actions().size(), 1);
  EXPECT_EQ(dialog.MenuBar().actions().front()->text(), QStringLiteral("Шрифт..."));
  EXPECT_EQ(dialog.MenuBar().actions().front()->objectName(), QStringLiteral("32873"));

  const ReportList& list = dialog.List();
  ASSERT_EQ(list.columnCount(), 5);
  const QStringList headers = {"Имя", "Время", "Место", "Пол", "Комментарий"};
  for (int column = 0; column < 5; ++column) {
    EXPECT_EQ(list.headerItem()->text(column), headers[column]);
  }
  // The stored "100|x|30" has three parts for five columns. The part that is no number gives 0,
  // and so do the two columns without a part; the default widths are not used once something is
  // stored.
  const std::vector<int> widths = {100, 0, 30, 0, 0};
  for (int column = 0; column < 5; ++column) EXPECT_EQ(list.columnWidth(column), widths[size_t(column)]);

  // The tree pane left of the list over the formula window.
  EXPECT_EQ(dialog.Splitter().orientation(), Qt::Horizontal);
  EXPECT_EQ(dialog.Splitter().widget(0), &dialog.TreePane());
  EXPECT_EQ(dialog.Splitter().widget(1), &dialog.RecordSplitter());
  EXPECT_EQ(dialog.RecordSplitter().orientation(), Qt::Vertical);
  EXPECT_EQ(dialog.RecordSplitter().widget(0), &dialog.List());
  EXPECT_EQ(dialog.RecordSplitter().widget(1), &dialog.FormulaWindow());
  // sizes() leaves out the splitter handle, so the shares are taken of the sum of both panes and
  // not of the dialog's width. The tolerance of 0.02 absorbs rounding to whole pixels.
  const QList<int> across = dialog.Splitter().sizes();
  EXPECT_NEAR(double(across[0]) / (across[0] + across[1]), 0.25, 0.02);
  const QList<int> down = dialog.RecordSplitter().sizes();
  EXPECT_NEAR(double(down[0]) / (down[0] + down[1]), 0.60, 0.02);

  // The "DBView" font: Tahoma at 8 points by default.
  EXPECT_EQ(dialog.Tree().font().family(), QStringLiteral("Tahoma"));
  EXPECT_EQ(dialog.List().font().pointSize(), 8);
}

TEST_F(RecordBaseDialogTest, TheSplitterFillsTheClientDownToTheButtonRow) {
  IDbViewDlg& dialog = Open();
  // The second size is much smaller, so fixed positions that happened to suit 900 × 600 would fail
  // here.
  for (const QSize size : {QSize(900, 600), QSize(500, 320)}) {
    dialog.resize(size);
    QApplication::processEvents();
    const QRect folder = dialog.Button(32819)->geometry();
    const QRect import = dialog.Button(1)->geometry();
    const QRect close = dialog.Button(2)->geometry();
    EXPECT_EQ(folder.left(), 0);
    // QRect::bottom() is the last pixel row inside the rectangle, so in a dialog 600 pixels high a
    // button that touches the lower edge has bottom 599. The same holds for right() and the width.
    EXPECT_EQ(folder.bottom(), size.height() - 1);
    EXPECT_EQ(close.right(), size.width() - 1);
    EXPECT_EQ(close.bottom(), size.height() - 1);
    EXPECT_EQ(import.right() + 1, close.left());
    EXPECT_EQ(import.size(), dialog.Button(1)->sizeHint());
    EXPECT_EQ(close.size(), dialog.Button(2)->sizeHint());
    EXPECT_EQ(folder.size(), dialog.Button(32819)->sizeHint());
    const QRect splitter = dialog.Splitter().geometry();
    EXPECT_EQ(splitter.top(), dialog.MenuBar().geometry().bottom() + 1);
    EXPECT_EQ(splitter.width(), size.width());
    // The row is as high as its tallest button. With a row of 25 pixels in a dialog 600 high, the
    // splitter's last pixel row is 600 - 25 - 1 = 574.
    const int row = std::max({folder.height(), import.height(), close.height()});
    EXPECT_EQ(splitter.bottom(), size.height() - row - 1);
  }
}

TEST_F(RecordBaseDialogTest, WithoutAFolderTheChooserIsAskedAtOnceAndCancelStoresNothing) {
  IDbViewDlg& dialog = Open(false);
  // One question has been asked before any click, so it comes from opening the dialog.
  ASSERT_EQ(provider_.FolderTitles().size(), 1u);
  EXPECT_EQ(provider_.FolderTitles()[0], u"Выбор каталога базы данных ZET");
  EXPECT_EQ(dialog.Tree().topLevelItemCount(), 0);
  // The fallback "-" tells a setting that is absent from one stored as an empty text.
  EXPECT_EQ(RegReadString(u"ZET Base", u"-"), u"-");

  // A folder chosen with the button: the tree is filled and the folder stored.
  provider_.ScriptFolders({U16(bases_)});
  QTest::mouseClick(dialog.Button(32819), Qt::LeftButton);
  EXPECT_EQ(provider_.FolderTitles().size(), 2u);
  // Three entries: the bases "own" and "zet" and the folder "sub".
  EXPECT_EQ(dialog.Tree().topLevelItemCount(), 3);
  EXPECT_EQ(RegReadString(u"ZET Base", u""), U16(bases_));
  // Reads the settings file with a separate program, so the check does not depend on the code that
  // wrote it. The space in the key is stored as %20; optionxform keeps the case of the keys, and
  // interpolation=None keeps a percent sign in a value from being expanded.
  const testsupport::PeerRun peer = testsupport::RunPython(
      "import configparser, sys\n"
      "c = configparser.ConfigParser(interpolation=None)\n"
      "c.optionxform = str\n"
      "c.read(sys.argv[1])\n"
      "print(c['General']['ZET%20Base'])\n",
      {startuptest::SettingsFile().string()});
  EXPECT_EQ(peer.exitCode, 0) << peer.errors;
  EXPECT_EQ(peer.output, bases_.string() + "\n");
  // The chooser starts in the documents folder, then in the folder last chosen.
  std::u16string documents;
  ASSERT_TRUE(GetDocumentsFolder(documents));
  QTest::mouseClick(dialog.Button(32819), Qt::LeftButton);
  // Three questions so far: on opening, cancelled; on the first click, still from the documents
  // folder because the cancel stored nothing; and on the second click, from the folder chosen
  // before.
  EXPECT_EQ(provider_.FolderStarts(),
            (std::vector<std::u16string>{documents, documents, U16(bases_)}));
}

TEST_F(RecordBaseDialogTest, ASetFolderFillsTheTreeAtOnceWithBasesAndBoldFolders) {
  IDbViewDlg& dialog = Open();
  EXPECT_TRUE(provider_.FolderTitles().empty());
  QTreeWidget& tree = dialog.Tree();
  ASSERT_EQ(tree.topLevelItemCount(), 3);
  // Bases come before folders: by name alone "sub" would stand between "own" and "zet".
  EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("own"));
  EXPECT_EQ(tree.topLevelItem(1)->text(0), QStringLiteral("zet"));
  QTreeWidgetItem* folder = tree.topLevelItem(2);
  EXPECT_EQ(folder->text(0), QStringLiteral("sub"));
  EXPECT_TRUE(folder->font(0).bold());
  EXPECT_TRUE(folder->isExpanded());
  // The item data holds the base index plus one, so 0 is free to mean a folder.
  EXPECT_EQ(folder->data(0, Qt::UserRole).toInt(), 0);
  ASSERT_EQ(folder->childCount(), 1);
  EXPECT_EQ(folder->child(0)->text(0), QStringLiteral("inner"));
  EXPECT_EQ(TreeItem(tree, QStringLiteral("empty")), nullptr);
  EXPECT_EQ(TreeItem(tree, QStringLiteral("nobase")), nullptr);
  for (QTreeWidgetItem* item : {tree.topLevelItem(0), tree.topLevelItem(1), folder->child(0)}) {
    // Undoes the plus one. If a base item held 0 by mistake, the unsigned subtraction would wrap
    // to a huge number and the bound check below would catch it.
    const size_t index = item->data(0, Qt::UserRole).toULongLong() - 1;
    ASSERT_LT(index, dialog.Bases().BaseCount());
    EXPECT_EQ(Q(dialog.Bases().Base(index).Title()), item->text(0));
  }
}

TEST_F(RecordBaseDialogTest, SelectingABaseListsItsRecordsOnceReadAndSelectsTheFirst) {
  IDbViewDlg& dialog = Open();
  Select(QStringLiteral("own"));
  const ReportList& list = dialog.List();
  EXPECT_EQ(RowTexts(list, 0), (std::vector<QString>{"Иванов Иван", "Петрова", "Сидоров"}));
  // The zone is shown in whole hours with the minutes cut off: +05:30 appears as +5 and, in the
  // other base, -03:30 as -3. The era mark stands between the time and the zone.
  EXPECT_EQ(RowTexts(list, 1), (std::vector<QString>{"11.12.2019 14:05  +3",
                                                     "15.03.0044 12:00 до н.э. +2",
                                                     "01.06.1850 10:00  +5"}));
  EXPECT_EQ(RowTexts(list, 2), (std::vector<QString>{"Москва", "Рим", "Дели"}));
  // The third record has no sex field, which is shown as "-" and not as an empty cell.
  EXPECT_EQ(RowTexts(list, 3), (std::vector<QString>{"М", "Ж", "-"}));
  EXPECT_EQ(RowTexts(list, 4), (std::vector<QString>{"заметка", "", ""}));
  EXPECT_TRUE(dialog.HasRecords());
  EXPECT_EQ(list.SelectedRow(), 0);
  // The current item has to follow the selection, since keyboard movement in the list starts from
  // the current item.
  EXPECT_EQ(list.currentItem(), list.Row(0));
  EXPECT_TRUE(dialog.FormulaWindow().FormulaShown());

  // Read the first time only: a changed file is not read again.
  WriteCp1251(bases_ / "own.zbs", u"Другой;01.01.2000 ;12:00:00;+03:00:00;;;;;;;\n");
  // Moving to another base and back is needed: selecting the item that is already current would
  // cause no change and so prove nothing.
  Select(QStringLiteral("zet"));
  EXPECT_EQ(RowTexts(list, 0), (std::vector<QString>{"Иванов Иван", "Петрова"}));
  EXPECT_EQ(RowTexts(list, 1), (std::vector<QString>{"15.03.1980 07:05  +3",
                                                     "05.06.1990 23:59  -3"}));
  EXPECT_EQ(RowTexts(list, 2), (std::vector<QString>{"Москва", "Сантьяго"}));
  Select(QStringLiteral("own"));
  EXPECT_EQ(list.RowCount(), 3);
  EXPECT_EQ(list.Row(0)->text(0), QStringLiteral("Иванов Иван"));
  // Nothing is written back into the bases.
  EXPECT_EQ(filetest::ReadBytes(bases_ / "zet.zbs").size(), ToCp1251(kZetBase).size());
}

TEST_F(RecordBaseDialogTest, FoldersBadIndicesAndUnreadableBasesLeaveTheListEmpty) {
  IDbViewDlg& dialog = Open();
  Select(QStringLiteral("own"));
  ASSERT_EQ(dialog.List().RowCount(), 3);
  Select(QStringLiteral("sub"));
  // A folder carries index 0, so selecting it clears the rows of the base shown before, together
  // with its formula.
  EXPECT_EQ(dialog.List().RowCount(), 0);
  EXPECT_FALSE(dialog.HasRecords());
  EXPECT_FALSE(dialog.FormulaWindow().FormulaShown());

  QTreeWidgetItem* zet = TreeItem(dialog.Tree(), QStringLiteral("zet"));
  // The stored number is the index plus one, so this points at index BaseCount(), one past the
  // last base. It is set before the item becomes current, because that is when the number is read.
  zet->setData(0, Qt::UserRole, qulonglong(dialog.Bases().BaseCount() + 1));
  dialog.Tree().setCurrentItem(zet);
  EXPECT_EQ(dialog.List().RowCount(), 0);
  EXPECT_EQ(dialog.SelectedBase(), -1);

  // The tree still lists the base, but its records have not been read yet in this test, so the
  // selection has to open a file that no longer exists.
  fs::remove(bases_ / "sub" / "inner.zbs");
  Select(QStringLiteral("inner"));
  EXPECT_EQ(dialog.List().RowCount(), 0);
  EXPECT_FALSE(dialog.HasRecords());
}

TEST_F(RecordBaseDialogTest, TheFormulaIsTheSkyAtTheUniversalMomentOrNoneOutsideTheTables) {
  IDbViewDlg& dialog = Open();
  Select(QStringLiteral("inner"));
  ASSERT_EQ(dialog.List().RowCount(), 1);
  ASSERT_TRUE(dialog.FormulaWindow().FormulaShown());
  // The chart must match the sky at the universal moment. The state three hours later stands for
  // the mistake of using the local time as universal time.
  const SkyState expected = StateAt(changeUT_);
  const SkyState local = StateAt(AddDaysToDateTime(changeUT_, 3.0 / 24.0));
  // Guards the fixture itself: if no body differed between the two moments, the comparisons in the
  // loop would pass with the wrong time as well.
  bool differs = false;
  const CChart& chart = dialog.Document().Chart;
  for (int body = 0; body < 10; ++body) {
    EXPECT_EQ(chart.Planets[size_t(body)].Sign, expected.Sign(body)) << body;
    EXPECT_EQ(chart.Planets[size_t(body)].Retrograde, expected.IsRetrograde(body)) << body;
    differs = differs || expected.Sign(body) != local.Sign(body) ||
              expected.IsRetrograde(body) != local.IsRetrograde(body);
  }
  EXPECT_TRUE(differs) << "the fixture moment lies next to a change";
  // A place other than the origin shows that the formula was laid out and not just marked as
  // shown.
  EXPECT_GT(dialog.FormulaWindow().Place(0).X + dialog.FormulaWindow().Place(0).Y, 0.0f);

  Select(QStringLiteral("own"));
  EXPECT_TRUE(dialog.FormulaWindow().FormulaShown());
  dialog.List().SelectRow(1);  // before the era
  EXPECT_FALSE(dialog.FormulaWindow().FormulaShown());
  // Going back to a record inside the tables between the two outside them proves that the formula
  // returns and that the next row hides it again.
  dialog.List().SelectRow(0);
  EXPECT_TRUE(dialog.FormulaWindow().FormulaShown());
  dialog.List().SelectRow(2);  // 1850, before the first century year
  EXPECT_FALSE(dialog.FormulaWindow().FormulaShown());
}

TEST_F(RecordBaseDialogTest, PaneCommandsShowTheTreeOrTheListSideAlone) {
  IDbViewDlg& dialog = Open();
  EXPECT_TRUE(dialog.TreePane().isVisible());
  // The command works as a switch: the first call hides the tree pane, the second brings it back.
  // The pane's own close button then has the same effect as the first call, and the record side
  // stays visible throughout.
  dialog.OnCommand(IDbViewDlg::kTogglePanes);
  EXPECT_FALSE(dialog.TreePane().isVisible());
  EXPECT_TRUE(dialog.RecordSplitter().isVisible());
  dialog.OnCommand(IDbViewDlg::kTogglePanes);
  EXPECT_TRUE(dialog.TreePane().isVisible());
  QTest::mouseClick(&dialog.TreePane().CloseButton(), Qt::LeftButton);
  EXPECT_FALSE(dialog.TreePane().isVisible());
  EXPECT_TRUE(dialog.RecordSplitter().isVisible());
}

TEST_F(RecordBaseDialogTest, TheFontIsChosenAndStoredOrLeftOnCancel) {
  IDbViewDlg& dialog = Open();
  // A chooser without a choice acts as a cancel. The test keeps its own shared pointer so that it
  // can read afterwards which font was offered.
  auto cancel = std::make_shared<testsupport::ScriptedFontChooser>();
  platform::SetFontChooser(cancel);
  dialog.MenuBar().actions().front()->trigger();
  ASSERT_EQ(cancel->offered.size(), 1u);
  EXPECT_EQ(cancel->offered[0].face, u"Tahoma");
  EXPECT_EQ(cancel->offered[0].points, 8);
  EXPECT_EQ(dialog.List().font().pointSize(), 8);
  // After a cancel nothing is stored, not even the default that was in use.
  EXPECT_EQ(RegReadString(u"DBView_Face", u"-"), u"-");

  platform::FontChoice choice;
  choice.face = u"DejaVu Sans";
  choice.points = 12;
  platform::SetFontChooser(std::make_shared<testsupport::ScriptedFontChooser>(choice));
  // The first change went through the menu action; this one sends the command directly, so both
  // ways to the font are covered.
  dialog.OnCommand(IDbViewDlg::kFont);
  for (const QWidget* widget : {static_cast<const QWidget*>(&dialog.Tree()),
                                static_cast<const QWidget*>(&dialog.List())}) {
    EXPECT_EQ(widget->font().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(widget->font().pointSize(), 12);
  }
  EXPECT_EQ(RegReadString(u"DBView_Face", u""), u"DejaVu Sans");
  EXPECT_EQ(platform::SettingsStore().ReadInteger(u"DBView_Size"), 12);
}

TEST_F(RecordBaseDialogTest, ImportOpensTheRecordUnderItsOwnName) {
  // The history holds another name at the pool index of the base's first record.
  MakeFrame();
  // Counts are compared with this start value, so the test holds whatever views the frame opened
  // by itself.
  const int before = OpenViewCount();
  // Import opens a window in the frame, so the dialog needs the frame as its parent; Open would
  // give it host_ instead.
  dialog_ = std::make_unique<IDbViewDlg>(frame_.get());
  RegWriteString(u"ZET Base", U16(bases_));
  dialog_->resize(900, 600);
  dialog_->show();
  QApplication::processEvents();
  // A leftover line that has nothing to do with the record. The import has to replace or clear it,
  // which is checked further down, or the new window could be built from it.
  frame_->PendingLine() = u"не та строка";

  // Without a selected row nothing happens.
  Select(QStringLiteral("own"));
  // Selecting the base also selected its first record, so the selection is cleared to get the case
  // with no row.
  dialog_->List().clearSelection();
  QTest::mouseClick(dialog_->Button(1), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(OpenViewCount(), before);

  // A name index is valid in the pool of its own base. The same number in the history's pool means
  // a different word, and the loop below makes sure such a word exists.
  const int32_t nameIndex = dialog_->Bases().Base(0).At(0).NameIndex;
  // Each pass adds a different word, since an equal one would be interned to the entry already
  // there. The range from "а" to "я" allows at most 32 words; the assertion after the loop reports
  // it if that was not enough.
  for (char16_t letter = u'а'; letter <= u'я' && !history_.IsWordIndex(nameIndex); ++letter) {
    history_.InternWord(std::u16string(u"Чужое имя ") + letter);
  }
  ASSERT_TRUE(history_.IsWordIndex(nameIndex));
  // Now a window that looked the index up in the history instead of the base would show a wrong
  // name and fail the checks below.
  ASSERT_NE(history_.Word(nameIndex), u"Иванов Иван");
  dialog_->List().SelectRow(0);
  QTest::mouseClick(dialog_->Button(1), Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(OpenViewCount(), before + 1);
  // Both hand-over slots are empty again, so the next new window does not start from this record.
  EXPECT_TRUE(frame_->PendingLine().empty());
  EXPECT_EQ(frame_->PendingRecord(), nullptr);
  CQFView* view = OpenViewAt(OpenViewCount() - 1);
  EXPECT_EQ(view->Document().Chart.Name, u"Иванов Иван");
  EXPECT_EQ(view->findChild<QComboBox*>(QStringLiteral("1002"))->currentText(),
            QStringLiteral("Иванов Иван"));
  // subWindowList() is in creation order by default, so the last entry is the window just opened.
  auto* child = qobject_cast<QMdiSubWindow*>(frame_->MdiArea()->subWindowList().back());
  EXPECT_TRUE(child->windowTitle().startsWith(QStringLiteral("Иванов Иван")));
  EXPECT_EQ(view->Document().Chart.Place, u"Москва");

  // A double click on a row opens it too.
  const QRect cell = dialog_->List().visualItemRect(dialog_->List().Row(1));
  // Mouse events go to the viewport, and visualItemRect gives the cell in the viewport's
  // coordinates. The single click first makes row 1 the selected one, as it would be for a user.
  QTest::mouseClick(dialog_->List().viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(dialog_->List().SelectedRow(), 1);
  QTest::mouseDClick(dialog_->List().viewport(), Qt::LeftButton, {}, cell.center());
  QApplication::processEvents();
  ASSERT_GE(OpenViewCount(), before + 2);
  EXPECT_EQ(OpenViewAt(OpenViewCount() - 1)->Document().Chart.Name, u"Петрова");
}

TEST_F(RecordBaseDialogTest, CloseHidesAndTheFrameWritesColumnsAndPlaceOnClosing) {
  MakeFrame();
  RegWriteString(u"ZET Base", U16(bases_));
  auto owned = std::make_unique<IDbViewDlg>(frame_.get());
  // The frame owns the dialog from the next line on. The QPointer turns null when the dialog is
  // destroyed, which lets the test tell hiding from deleting.
  QPointer<IDbViewDlg> dialog = owned.get();
  frame_->SetRecordBaseDialog(std::move(owned));
  EXPECT_EQ(frame_->RecordBaseDialog(), dialog.data());
  dialog->setGeometry(120, 40, 700, 500);
  dialog->show();
  QApplication::processEvents();
  dialog->List().setColumnWidth(0, 150);
  dialog->List().setColumnWidth(4, 77);
  // The Close button, and Escape below, hide the dialog but keep the object, so it can be shown
  // again.
  QTest::mouseClick(dialog->Button(2), Qt::LeftButton);
  EXPECT_FALSE(dialog->isVisible());
  ASSERT_FALSE(dialog.isNull());
  dialog->show();
  QTest::keyClick(dialog.data(), Qt::Key_Escape);
  EXPECT_FALSE(dialog->isVisible());
  ASSERT_FALSE(dialog.isNull());
  // Taken before the frame closes, as the dialog does not survive that. The position includes the
  // window frame while the size does not; without a window frame, 120, 40, 700, 500 is stored as
  // "120|40|820|540", that is left, top, right and bottom.
  const QRect place(dialog->frameGeometry().topLeft(), dialog->size());

  frame_->close();
  QApplication::processEvents();
  EXPECT_TRUE(dialog.isNull());
  EXPECT_EQ(frame_->RecordBaseDialog(), nullptr);
  EXPECT_EQ(RegReadString(u"DBView", u""),
            FormatText(u"%d|%d|%d|%d", place.x(), place.y(), place.x() + place.width(),
                       place.y() + place.height()));
  const testsupport::PeerRun peer = testsupport::RunPython(
      "import configparser, sys\n"
      "c = configparser.ConfigParser(interpolation=None)\n"
      "c.optionxform = str\n"
      "c.read(sys.argv[1])\n"
      "print(c['General']['DBColumns'])\n"
      "print(c['General']['DBView'])\n",
      {startuptest::SettingsFile().string()});
  EXPECT_EQ(peer.exitCode, 0) << peer.errors;
  // Widths 150 and 77 were set by hand above; the three between them are the defaults, as no
  // widths had been stored. Reading the file from outside shows that both values reached the disk.
  EXPECT_EQ(peer.output, "150|125|140|26|77\n" +
                             std::to_string(place.x()) + "|" + std::to_string(place.y()) + "|" +
                             std::to_string(place.x() + place.width()) + "|" +
                             std::to_string(place.y() + place.height()) + "\n");
}

TEST(ReportListTest, StoredColumnWidthsStayWithinTheScreen) {
  // The upper limit for a column. It is read at run time because it depends on the machine that
  // runs the test.
  const int screen = QGuiApplication::primaryScreen()->availableGeometry().width();
  // Negative widths become 0 and widths beyond the screen become the screen's width, even when the
  // number has too many digits for an integer. Parts that are empty or no number give 0. An empty
  // stored text counts as stored, so it gives zeros and not the defaults "1|2|3".
  const struct {
    std::u16string stored;
    std::vector<int> widths;
  } cases[] = {
      {u"139|54|58", {139, 54, 58}},
      {u"0|1|" + FormatText(u"%d", screen), {0, 1, screen}},
      {u"-5|2147483647|-2147483648", {0, screen, 0}},
      {u"99999999999999999|abc|", {screen, 0, 0}},
      {u"", {0, 0, 0}},
  };
  for (const auto& c : cases) {
    // Stored before SetColumns, which is the call that reads the widths.
    RegWriteString(u"CompColumns", c.stored);
    ReportList list;
    list.SetColumns({u"Имя", u"Дата", u"Город"}, u"CompColumns", u"1|2|3");
    for (int column = 0; column < 3; ++column) {
      EXPECT_EQ(list.columnWidth(column), c.widths[size_t(column)]) << column;
    }
    EXPECT_EQ(RegReadString(u"CompColumns", u"-"), c.stored);  // nothing written back
  }
}

}  // namespace
