// The record-matching dialog over a second base and a fixture reference base: the lists, the
// name search, the transfer of one record's data and the two text bases written on closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <filesystem>

#include "astro/records/CRecordBase.h"
#include "core/settings/AppFolders.h"
#include "platform/OsPath.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TempHome.h"
#include "ui/dialogs/IRecordMatchDlg.h"
#include "ui/dialogs/ReportList.h"
#include "ui/tests/support/UiHarness.h"

namespace fs = std::filesystem;

namespace {

// Makes a record for 14 May of the given year, 10:30 local time at three hours east; zone offsets
// are fractions of a day. The name is kept in the pool of `base`, so the record has to be read and
// stored together with that same base.
CPersonRecord Person(CRecordBase& base, std::u16string_view name, int year, std::u16string place) {
  CPersonRecord record;
  record.SetName(name, base);
  CDateTime moment(0);
  moment.Set(year, 5, 14, 10, 30, 0, true, false);
  record.Chart.ZoneMode = 0;
  record.Chart.SetMoment(moment, 3.0 / 24.0);
  record.Chart.Place = std::move(place);
  return record;
}

// The base is passed as its own source because Person put the record's name into its pool. The
// record is taken by value, so the caller's copy stays as it was.
void Add(CRecordBase& base, CPersonRecord record) { base.StoreRecord(base, false, false, false, record); }

std::vector<QString> Names(const ReportList& list) {
  std::vector<QString> names;
  for (int row = 0; row < list.RowCount(); ++row) names.push_back(list.Row(row)->text(0));
  return names;
}

// Builds the path and creates nothing. It asks for the data folder on each call, so it follows the
// home folder in force at that moment.
fs::path DataBase(const char* name) {
  std::u16string data;
  GetAppDataFolder(data, false);
  return fs::path(platform::ToOsPath(data)) / "DBase" / name;
}

TEST(RecordMatchDialog, ShowsWholeWithItsButtonsOnASmallScreen) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget owner;
  // The owner leaves 40 pixels free on each side of the screen, so a dialog larger than its owner
  // still has to be kept within the available area.
  owner.setGeometry(area.adjusted(40, 40, -40, -40));
  owner.show();
  CRecordBase reference;
  IRecordMatchDlg dialog(reference, CRecordBase(), &owner);
  dialog.show();
  QApplication::processEvents();
  // frameGeometry() includes the title bar, which must stay on the screen too.
  EXPECT_TRUE(area.contains(dialog.frameGeometry()));
  for (const int button : {IRecordMatchDlg::kOk, IRecordMatchDlg::kClose}) {
    // The buttons carry their command number as object name. Their geometry is relative to the
    // dialog, so it is compared with the dialog's own rectangle.
    const auto* shown = dialog.findChild<QPushButton*>(QString::number(button));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(dialog.rect().contains(shown->geometry())) << button;
  }
}

TEST(RecordMatchDialog, SearchTransferAndTheBasesWrittenOnClosing) {
  // Receives the message shown on closing, so the test does not wait for a user and can read the
  // text afterwards.
  testsupport::ScriptedPresenter presenter;
  // "x" is just a placeholder: its parent is the DBase folder, which has to exist before the bases
  // are written.
  fs::create_directories(DataBase("x").parent_path());
  CRecordBase reference;
  Add(reference, Person(reference, u"Иванов Иван", 1950, u"Москва"));
  Add(reference, Person(reference, u"Петров Иван", 1960, u"Тверь"));
  Add(reference, Person(reference, u"Сидорова", 1970, u"Омск"));
  CRecordBase second;
  // Differs from the fixture's other records in each value that is compared after the transfer, so
  // a value left behind would show.
  CPersonRecord l = Person(second, u"Иванов И.", 1951, u"Казань");
  l.Chart.Latitude = 55.79;
  l.Chart.Longitude = 49.12;
  l.Chart.Sex = 1;
  // The note goes into the pool of the second base and the index is valid there alone. The
  // transfer has to carry the text over to the reference base, which is why the text is compared
  // later and not the index.
  l.NotesIndex = second.AddNote(CRecordNote(u"из второй базы"));
  l.Chart.ZoneOffset = 4.0 / 24.0;
  // Stored after all changes are made, since the base receives a copy. The local record is kept as
  // the expected value.
  Add(second, l);
  Add(second, Person(second, u"Другой", 1990, u"Уфа"));

  // The second base is handed over as a copy, while the transfer changes `reference` directly, so
  // the test can look at the result there.
  IRecordMatchDlg dialog(reference, CRecordBase(second));
  dialog.show();
  QApplication::processEvents();
  EXPECT_EQ(Names(dialog.LeftList()), (std::vector<QString>{"Иванов И.", "Другой"}));
  EXPECT_EQ(dialog.LeftList().headerItem()->text(2), QStringLiteral("Город"));
  EXPECT_EQ(dialog.LeftList().columnWidth(0), 139);
  EXPECT_EQ(dialog.RightList().columnWidth(2), 58);

  dialog.Search().setText(QStringLiteral("ив"));  // under three letters: nothing
  EXPECT_EQ(dialog.RightList().RowCount(), 0);
  dialog.Search().setText(QStringLiteral("иван"));
  // Those starting with the text first, then those holding it.
  EXPECT_EQ(Names(dialog.RightList()), (std::vector<QString>{"Иванов Иван", "Петров Иван"}));
  EXPECT_EQ(dialog.RightList().Row(0)->text(1), QStringLiteral("14.05.1950"));

  dialog.LeftList().SelectRow(0);
  // Row 1 of the search result is "Петров Иван", which is also record 1 of the reference base; no
  // earlier record was left out by the search.
  dialog.RightList().SelectRow(1);
  QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
  // A transferred record leaves the left list, so what remains there at the end is the unused
  // part.
  EXPECT_EQ(Names(dialog.LeftList()), (std::vector<QString>{"Другой"}));
  const CPersonRecord& moved = reference.At(1);
  EXPECT_EQ(moved.Name(reference), u"Иванов И.");
  EXPECT_EQ(moved.Chart.LocalMoment, l.Chart.LocalMoment);
  // The offset in effect for the source is expected, not its raw field.
  EXPECT_DOUBLE_EQ(moved.Chart.ZoneOffset, l.Chart.EffectiveZoneOffset());
  EXPECT_EQ(moved.NotesText(reference), u"из второй базы");
  EXPECT_EQ(moved.Chart.Place, u"Казань");
  EXPECT_DOUBLE_EQ(moved.Chart.Latitude, 55.79);
  EXPECT_DOUBLE_EQ(moved.Chart.Longitude, 49.12);
  EXPECT_EQ(moved.Chart.Sex, 1);

  // Closing writes both bases and then reports their paths in a single message.
  QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("2")), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Сопоставление записей"));
  ASSERT_EQ(presenter.Asked().size(), 1u);
  EXPECT_EQ(presenter.Asked()[0].text,
            u"Записи сохранены в файлы:\n" + platform::FromOsPath(DataBase("QF-all.zbs").string()) +
                u"\n" + platform::FromOsPath(DataBase("QF-unused.zbs").string()));
  // Read back into fresh bases with pools of their own, so the names and places must have been
  // written as text. The first file still has three records, as the transfer overwrote one and
  // added none; the second holds the record that was not used.
  CRecordBase all, unused;
  ASSERT_TRUE(all.LoadText(platform::FromOsPath(DataBase("QF-all.zbs").string())));
  ASSERT_TRUE(unused.LoadText(platform::FromOsPath(DataBase("QF-unused.zbs").string())));
  ASSERT_EQ(all.Count(), 3);
  EXPECT_EQ(all.At(1).Name(all), u"Иванов И.");
  EXPECT_EQ(all.At(1).Chart.Place, u"Казань");
  ASSERT_EQ(unused.Count(), 1);
  EXPECT_EQ(unused.At(0).Name(unused), u"Другой");
}

TEST(RecordMatchDialog, ESearchesFindYoNamesAndTheFirstStartingNameIsSelected) {
  CRecordBase reference;
  Add(reference, Person(reference, u"Соколова Алёна", 1980, u"Тула"));
  Add(reference, Person(reference, u"Королёв Сергей", 1907, u"Житомир"));
  Add(reference, Person(reference, u"Федоров Иван", 1960, u"Омск"));
  IRecordMatchDlg dialog(reference, CRecordBase());
  dialog.show();
  QApplication::processEvents();
  // "е" and "ё" count as equal in both directions: "Королев" finds "Королёв" and "фёдоров" finds
  // "Федоров". Case is ignored, and the text may stand inside the name, as "але" does in "Соколова
  // Алёна".
  const struct {
    const char* typed;
    std::vector<QString> names;
  } cases[] = {
      {"Королев", {"Королёв Сергей"}},
      {"королёв", {"Королёв Сергей"}},
      {"фёдоров", {"Федоров Иван"}},
      {"алена", {"Соколова Алёна"}},
      {"але", {"Соколова Алёна"}},
  };
  for (const auto& c : cases) {
    dialog.Search().clear();
    // Types into the emptied field as a user would, so the list passes through the results of the
    // shorter texts; the result of the whole text must replace them and select the first row.
    testsupport::TypeText(dialog.Search(), QString::fromUtf8(c.typed));
    EXPECT_EQ(Names(dialog.RightList()), c.names) << c.typed;
    EXPECT_EQ(dialog.RightList().SelectedRow(), 0) << c.typed;
  }
}

TEST(RecordMatchDialog, TheWholeNameComesFirstThenNamesStartingWithItThenNamesHoldingIt) {
  CRecordBase reference;
  // Added in an order that differs from the expected one: "Иванов" is third here but must be
  // listed first, so the order of the base cannot pass for the ranking.
  Add(reference, Person(reference, u"Иванова Ольга", 1970, u"Тула"));
  Add(reference, Person(reference, u"Петров Иванов", 1950, u"Омск"));
  Add(reference, Person(reference, u"Иванов", 1940, u"Тверь"));
  Add(reference, Person(reference, u"Семёнов", 1930, u"Орёл"));
  Add(reference, Person(reference, u"Семенова Анна", 1935, u"Орёл"));
  IRecordMatchDlg dialog(reference, CRecordBase());
  dialog.show();
  QApplication::processEvents();
  // For "иванов" the three ranks appear in turn: the whole name, a name starting with it, a name
  // holding it. For "ИВАНОВА" the shorter "Иванов" drops out, because the name must contain all of
  // the typed text.
  const struct {
    const char* typed;
    std::vector<QString> names;
  } cases[] = {
      {"иванов", {"Иванов", "Иванова Ольга", "Петров Иванов"}},
      {"ИВАНОВА", {"Иванова Ольга"}},
      {"семенов", {"Семёнов", "Семенова Анна"}},
      {"Семёнова", {"Семенова Анна"}},
  };
  for (const auto& c : cases) {
    dialog.Search().clear();
    testsupport::TypeText(dialog.Search(), QString::fromUtf8(c.typed));
    EXPECT_EQ(Names(dialog.RightList()), c.names) << c.typed;
    EXPECT_EQ(dialog.RightList().SelectedRow(), 0) << c.typed;
  }
}

}  // namespace
