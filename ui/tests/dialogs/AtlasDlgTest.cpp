// The city atlas dialog over a small fixture atlas: its tree, list, search, typed coordinates
// and zones, its ending and the tally of chosen towns; the modal runs through the scripted
// dialog provider; the atlas as the record window's place chooser.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

#include "astro/atlas/AtlasLoading.h"
#include "astro/atlas/AtlasTables.h"
#include "astro/atlas/ZoneRules.h"
#include "astro/tests/AtlasFixture.h"
#include "core/settings/Registry.h"
#include "core/tests/FileTestSupport.h"
#include "core/text/CodePage1251.h"
#include "ui/app/CommandTable.h"
#include "ui/blocks/UpDownControl.h"
#include "ui/dialogs/AtlasPlaceChooser.h"
#include "ui/dialogs/DialogProvider.h"
#include "ui/dialogs/IAtlasDlg.h"
#include "ui/dialogs/ReportList.h"
#include "ui/tests/FrameFixture.h"
#include "ui/tests/StartupFixture.h"
#include "tests/support/ScriptedPresenter.h"
#include "ui/tests/support/ScriptedDialogProvider.h"
#include "ui/tests/support/UiHarness.h"
#include "ui/views/CQFView.h"

namespace fs = std::filesystem;

namespace {

using namespace atlastest;
using startuptest::LocalFolder;

// Zones that follow a rule depend on the moment, so the dialog and ZoneShown must be given this
// same value for their texts to agree.
const CDateTime kSummer1990 = LocalAt(1990, 7, 15, 12);

// Zone mode 1 takes the offset from a rule, so the stored 0.0 is not what the dialog shows: at
// kSummer1990 it shows +3:00. Offsets are fractions of a day, so +10:00 is 10.0 / 24.
ChosenPlace MoscowPlace() { return {u"Москва, Москва, Россия", 55.75, 37.61666666666667, 1, 0.0}; }

// Makes a deep copy, so the result may outlive the text it was made from.
QString Q(std::u16string_view text) { return QStringView(text).toString(); }

// Looks at all depths below the dialog, because the controls may sit inside other widgets. Null
// means that no child has both this id and this type.
template <typename Widget = QWidget>
Widget* Child(QWidget& dialog, int id) {
  return dialog.findChild<Widget*>(QString::number(id));
}

// Dereferences at once, so the id must belong to a line edit of this dialog.
QLineEdit& Edit(QWidget& dialog, int id) { return *Child<QLineEdit>(dialog, id); }

std::vector<QString> RowNames(const ReportList& list) {
  std::vector<QString> names;
  for (int row = 0; row < list.RowCount(); ++row) names.push_back(list.Row(row)->text(0));
  return names;
}

// The exact match respects case, which keeps the regions «Алтай» and «алтай» apart, and the
// recursive flag reaches regions below their countries. The first match wins when several items
// share a name.
QTreeWidgetItem* TreeItem(QTreeWidget& tree, const QString& name) {
  const QList<QTreeWidgetItem*> found =
      tree.findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.front();
}

// Gives the raw bytes, so a comparison with ToCp1251 text also checks the encoding and the line
// ends.
std::string ReadFile(const fs::path& path) {
  const filetest::Bytes bytes = filetest::ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// Gives each test fresh user folders, a scratch program folder and the fixture atlas. The dialog
// is kept in a member so that a test can look at it after it has ended, or destroy it early to see
// what is stored then.
class AtlasDlgTest : public testing::Test {
 protected:
  void SetUp() override {
    startuptest::ResetUserFolders();
    program_ = testsupport::MakeScratchFolder("program");
    platform::SetProgramFolder(startuptest::U16(program_) + u"/");
    LoadFixtureAtlas();
  }
  void TearDown() override {
    // The dialog goes first, while the tables that its town numbers point into are still loaded.
    // Its destruction also stores the column widths.
    dialog_.reset();
    ClearAtlas();
    platform::SetProgramFolder(u"/");
  }

  // A shown dialog, not run modally, started from `place`.
  IAtlasDlg& Open(const ChosenPlace& place = MoscowPlace()) {
    // The new dialog is built before the assignment destroys an older one, so it cannot see what
    // the older one stores on its way out.
    dialog_ = std::make_unique<IAtlasDlg>();
    dialog_->SetPlace(place, kSummer1990);
    dialog_->show();
    return *dialog_;
  }

  // Types `text` into the field `id` as the user would, replacing what it held.
  void Type(int id, const QString& text) {
    QLineEdit& edit = Edit(*dialog_, id);
    // With everything selected, the first key replaces the old text. The rest arrives key by key,
    // so the field's handler also sees the unfinished texts on the way.
    edit.selectAll();
    if (text.isEmpty()) {
      // Typing an empty text would send no key at all and leave the old text, so the selection is
      // deleted instead.
      QTest::keyClick(&edit, Qt::Key_Delete);
    } else {
      testsupport::TypeText(edit, text);
    }
    // Also proves that no handler rewrote this field during the typing. A failure returns from
    // this helper only, and the calling test goes on.
    ASSERT_EQ(edit.text(), text);
  }

  // Works out the expected zone text from the mode, offset and longitude at kSummer1990. With zone
  // mode 0 the offset itself counts; with a rule the moment decides.
  QString ZoneShown(const ChosenPlace& place) const {
    return Q(FormatZoneText(
        EffectiveZoneOffsetFor(place.zoneMode, place.zoneOffset, place.longitude, kSummer1990)));
  }

  fs::path program_;
  std::unique_ptr<IAtlasDlg> dialog_;
};

TEST_F(AtlasDlgTest, OpeningShowsTheControlsAndThePlaceWithoutStartingHandlers) {
  IAtlasDlg& dialog = Open();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Атлас городов"));
  EXPECT_EQ(dialog.objectName(), QStringLiteral("32841"));
  const std::pair<int, const char*> labels[] = {
      {1021, "Поиск:"}, {1022, "Выбор:"}, {1023, "Шир:"}, {1024, "Дол:"}, {32848, "ЧП:"}};
  for (const auto& [id, text] : labels) {
    ASSERT_NE(Child<QLabel>(dialog, id), nullptr) << id;
    EXPECT_EQ(Child<QLabel>(dialog, id)->text(), QString::fromUtf8(text));
  }
  EXPECT_EQ(Child<QPushButton>(dialog, 1)->text(), QStringLiteral("Да"));
  EXPECT_EQ(Child<QPushButton>(dialog, 2)->text(), QStringLiteral("Закрыть"));
  for (int id : {32843, 32844, 32845, 32846, 32847}) EXPECT_NE(Child<QLineEdit>(dialog, id), nullptr);
  ASSERT_NE(Child<UpDownControl>(dialog, 1016), nullptr);

  EXPECT_EQ(Edit(dialog, 32844).text(), QStringLiteral("Москва, Москва, Россия"));
  // The minutes are the fraction times 60: 55.75 gives 45, and 37.61666666666667 gives 37.
  EXPECT_EQ(Edit(dialog, 32845).text(), QStringLiteral("55n45"));
  EXPECT_EQ(Edit(dialog, 32846).text(), QStringLiteral("37e37"));
  EXPECT_EQ(Edit(dialog, 32847).text(), ZoneShown(MoscowPlace()));
  EXPECT_EQ(Edit(dialog, 32847).text(), QStringLiteral("+3:00"));  // group 1 in 1990
  // The fields' handlers did not run: the place is as given.
  const ChosenPlace& place = dialog.Place();
  // Had the zone field's handler run while the fields were filled, the mode would now be 0 and the
  // offset 3.0 / 24.
  EXPECT_EQ(place.place, MoscowPlace().place);
  EXPECT_EQ(place.latitude, 55.75);
  EXPECT_EQ(place.longitude, 37.61666666666667);
  EXPECT_EQ(place.zoneMode, 1);
  EXPECT_EQ(place.zoneOffset, 0.0);
  // No town has been picked yet: -1 is the value for none, and a place handed in from outside does
  // not count as one.
  EXPECT_EQ(dialog.ChosenTown(), -1);
  EXPECT_EQ(dialog.List().RowCount(), 0);
}

TEST_F(AtlasDlgTest, AnEmptyPlaceLeavesTheChoiceEmpty) {
  // A negative latitude is south and a negative longitude west: 0.8667 of a degree is 52 minutes
  // and 0.2 is 12. Zone mode 0 shows the stored offset, ten hours here.
  IAtlasDlg& dialog = Open({u"", -33.8667, -151.2, 0, 10.0 / 24});
  EXPECT_EQ(Edit(dialog, 32844).text(), QString());
  EXPECT_EQ(Edit(dialog, 32845).text(), QStringLiteral("33s52"));
  EXPECT_EQ(Edit(dialog, 32846).text(), QStringLiteral("151w12"));
  EXPECT_EQ(Edit(dialog, 32847).text(), QStringLiteral("+10:00"));
}

TEST_F(AtlasDlgTest, TheTreeHoldsCountriesAndTheirRegionsIgnoringCase) {
  IAtlasDlg& dialog = Open();
  QTreeWidget& tree = dialog.Tree();
  ASSERT_EQ(tree.topLevelItemCount(), 2);
  // The regions are in alphabetical order whatever their case: with case counted, «алтай» would
  // come after «Москва». The countries are not sorted by name. The blanks around « Алматинская
  // область » stay in the tree but are trimmed in a town's place text.
  const std::pair<QString, std::vector<QString>> expected[] = {
      {QStringLiteral("Россия"),
       {QStringLiteral("Алтай"), QStringLiteral("алтай"), QStringLiteral("Калужская область"),
        QStringLiteral("Москва"), QStringLiteral("тверская область")}},
      {QStringLiteral("Казахстан"), {QStringLiteral(" Алматинская область ")}},
  };
  const QIcon drive = dialog.style()->standardIcon(QStyle::SP_DriveHDIcon);
  const QIcon folder = dialog.style()->standardIcon(QStyle::SP_DirIcon);
  for (int c = 0; c < 2; ++c) {
    QTreeWidgetItem* country = tree.topLevelItem(c);
    EXPECT_EQ(country->text(0), expected[c].first);
    EXPECT_TRUE(country->font(0).bold());
    // QIcon has no comparison of its own, so the icons are drawn at 16 pixels and their images
    // compared.
    EXPECT_EQ(country->icon(0).pixmap(16).toImage(), drive.pixmap(16).toImage());
    std::vector<QString> names;
    for (int r = 0; r < country->childCount(); ++r) {
      names.push_back(country->child(r)->text(0));
      EXPECT_FALSE(country->child(r)->font(0).bold());
      EXPECT_EQ(country->child(r)->icon(0).pixmap(16).toImage(), folder.pixmap(16).toImage());
    }
    EXPECT_EQ(names, expected[c].second);
  }
  // Equal names but for case keep the atlas order: their ids say which is which.
  EXPECT_EQ(tree.topLevelItem(0)->child(0)->data(0, Qt::UserRole).toUInt(), kAltaiUpper);
  EXPECT_EQ(tree.topLevelItem(0)->child(1)->data(0, Qt::UserRole).toUInt(), kAltaiLower);
}

TEST_F(AtlasDlgTest, TheListShowsTheMostChosenTownsWithTheStoredColumns) {
  fs::create_directories(LocalFolder());
  // A line holds a name, a town number and a count. Number 2 belongs to Мосальск in the fixture,
  // so the line for Малоярославец no longer fits its town and is dropped. Numbers 99 and -1 fit no
  // town, so they are not listed in spite of their high counts. The file must exist before the
  // dialog opens.
  filetest::WriteBytes(LocalFolder() / "TimeCorr.ini",
                       ToCp1251(u"Нигде;99;12\nМалоярославец;2;11\nмосква;1;9\nТверь;3;4\n"
                                u"Минус;-1;13\n"));
  // Just two widths are stored, and the other three columns then get 0, not their default widths.
  RegWriteString(u"ATColumns", u"120|60");
  IAtlasDlg& dialog = Open();
  ReportList& list = dialog.List();
  ASSERT_EQ(list.columnCount(), 5);
  const char* headers[] = {"Название", "Широта", "Долгота", "Регион", "Страна"};
  const int widths[] = {120, 60, 0, 0, 0};
  for (int column = 0; column < 5; ++column) {
    EXPECT_EQ(list.headerItem()->text(column), QString::fromUtf8(headers[column]));
    EXPECT_EQ(list.columnWidth(column), widths[column]);
  }
  // The higher count comes first, 9 before 4. The line «москва» still finds Москва, so the name is
  // compared without regard to case.
  EXPECT_EQ(RowNames(list), (std::vector<QString>{QStringLiteral("Москва"), QStringLiteral("Тверь")}));
  const QStringList moscow = {QStringLiteral("Москва"), QStringLiteral("55n45"),
                              QStringLiteral("37e37"), QStringLiteral("Москва"),
                              QStringLiteral("Россия")};
  for (int column = 0; column < 5; ++column) EXPECT_EQ(list.Row(0)->text(column), moscow[column]);
  EXPECT_EQ(list.Row(1)->data(0, Qt::UserRole).toUInt(), kTverTown);
  // Recent towns are listed without selecting one, so opening the dialog does not replace the
  // place it was given. Lists made by a search or a region do select their first row.
  EXPECT_EQ(list.SelectedRow(), -1);
  // The renamed town left the tally; the unknown ones stay in it.
  EXPECT_EQ(dialog.Tally().size(), 4u);
  for (const stTownUse& use : dialog.Tally()) EXPECT_NE(use.Name, u"Малоярославец");
}

TEST_F(AtlasDlgTest, TheColumnsStartFromTheDefaultWidths) {
  IAtlasDlg& dialog = Open();
  // These widths apply when no ATColumns value is stored, as after the reset in SetUp.
  const int widths[] = {139, 54, 58, 215, 92};
  for (int column = 0; column < 5; ++column) {
    EXPECT_EQ(dialog.List().columnWidth(column), widths[column]);
  }
}

TEST_F(AtlasDlgTest, ARegionListsItsTownsAndACountryOnlyItsOwn) {
  IAtlasDlg& dialog = Open();
  struct Case {
    const char* item;
    std::vector<QString> towns;
  };
  // Казахстан lists the towns that hang directly under it, and not Алматы, which belongs to a
  // region. Россия has no such town in the fixture, so its list is empty. The towns are not sorted
  // by name: Тверь comes before Красная Москва.
  const Case cases[] = {
      {"Москва", {QStringLiteral("Москва"), QStringLiteral("Подмосковье")}},
      {"Казахстан", {QStringLiteral("Астана"), QStringLiteral("Байконур")}},
      {"тверская область", {QStringLiteral("Тверь"), QStringLiteral("Красная Москва")}},
      {"Россия", {}},
  };
  for (const Case& c : cases) {
    QTreeWidgetItem* item = TreeItem(dialog.Tree(), QString::fromUtf8(c.item));
    ASSERT_NE(item, nullptr) << c.item;
    dialog.Tree().setCurrentItem(item);
    EXPECT_EQ(RowNames(dialog.List()), c.towns) << c.item;
    // With no rows there is no selection to check.
    if (c.towns.empty()) continue;
    EXPECT_EQ(dialog.List().SelectedRow(), 0);
    EXPECT_EQ(dialog.List().currentItem(), dialog.List().Row(0));
    // The place text starts with the town's name, and the part before the first comma is that
    // name.
    EXPECT_EQ(Q(dialog.Place().place).section(u',', 0, 0), c.towns[0]);
  }
}

TEST_F(AtlasDlgTest, ARegionClickedAwayEmptiesTheList) {
  IAtlasDlg& dialog = Open();
  QTreeWidget& tree = dialog.Tree();
  QTreeWidgetItem* item = TreeItem(tree, QStringLiteral("Москва"));
  ASSERT_NE(item, nullptr);
  // An item inside a closed branch has no rectangle on the screen, so the country is opened and
  // the item scrolled into view before its centre is taken.
  if (item->parent() != nullptr) tree.expandItem(item->parent());
  tree.scrollToItem(item);
  const QPoint centre = tree.visualItemRect(item).center();
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, centre);
  ASSERT_EQ(RowNames(dialog.List()).size(), 2u);
  // A click with Ctrl on the selected item takes the selection away, and the list must follow it.
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::ControlModifier, centre);
  ASSERT_TRUE(tree.selectedItems().isEmpty());
  EXPECT_TRUE(RowNames(dialog.List()).empty());
}

TEST_F(AtlasDlgTest, ATownFillsThePlaceAndItsZoneQuietly) {
  // Starts from a place that none of the towns has, so a value that was not taken over would show.
  IAtlasDlg& dialog = Open({u"", 10.0, 10.0, 0, 1.0 / 24});
  struct Case {
    TownIndex town;
    const char* place;
    const char* latitude;
    const char* longitude;
  };
  const Case cases[] = {
      {kAlmaty, "Алматы, Алматинская область, Казахстан", "43n15", "76e57"},
      {kAstana, "Астана, Казахстан", "51n10", "71e26"},
      {kMoscow, "Москва, Москва, Россия", "55n45", "37e37"},
  };
  for (const Case& c : cases) {
    // Empties the list first, so the rows found below must come from this search.
    dialog.List().ReplaceRows({});
    Type(32843, Q(AtlasTowns()[c.town].GetName()).left(4));
    ASSERT_GT(dialog.List().RowCount(), 0);
    // Four letters may fit several towns: «Моск» also fits Красная Москва and Подмосковье. The
    // right row is found by the town number, and the walk relies on the search having listed that
    // town.
    int row = 0;
    while (dialog.List().Row(row)->data(0, Qt::UserRole).toUInt() != c.town) ++row;
    dialog.List().SelectRow(row);
    const CAtlasTown& town = AtlasTowns()[c.town];
    const ChosenPlace& place = dialog.Place();
    EXPECT_EQ(Q(place.place), QString::fromUtf8(c.place));
    EXPECT_EQ(place.latitude, town.Latitude);
    EXPECT_EQ(place.longitude, town.Longitude);
    // The town's stored mode and offset are taken over unchanged. The zone field shows what they
    // give at the dialog's moment, which is why it is compared with ZoneShown.
    EXPECT_EQ(place.zoneMode, town.ZoneMode);
    EXPECT_EQ(place.zoneOffset, town.ZoneOffset);
    EXPECT_EQ(dialog.ChosenTown(), int64_t(c.town));
    EXPECT_EQ(Edit(dialog, 32844).text(), QString::fromUtf8(c.place));
    EXPECT_EQ(Edit(dialog, 32845).text(), QString::fromUtf8(c.latitude));
    EXPECT_EQ(Edit(dialog, 32846).text(), QString::fromUtf8(c.longitude));
    EXPECT_EQ(Edit(dialog, 32847).text(), ZoneShown(place));
  }
}

TEST_F(AtlasDlgTest, TheSearchListsTownsStartingWithTheTextFirst) {
  struct Case {
    const char* typed;
    std::vector<QString> towns;
  };
  const std::vector<QString> mos = {QStringLiteral("Москва"), QStringLiteral("Мосальск"),
                                    QStringLiteral("Космос"), QStringLiteral("Красная Москва"),
                                    QStringLiteral("Подмосковье")};
  // Brackets and question marks are dropped from the text before its length is judged, and a
  // search needs three characters. So «[м]?» finds nothing, while «[м]ос?» works like «мос». Names
  // that start with the text come first, then those that hold it further on, as Космос does.
  const Case cases[] = {
      {"мо", {}},
      {"[м]?", {}},
      {"[м]ос?", mos},
      {"мос", mos},
      {"МОС", mos},
      {"москв", {QStringLiteral("Москва"), QStringLiteral("Красная Москва")}},
      {"тве", {QStringLiteral("Тверь")}},
      {"ква", {QStringLiteral("Москва"), QStringLiteral("Красная Москва")}},
      {"ябл", {}},
  };
  IAtlasDlg& dialog = Open();
  for (const Case& c : cases) {
    Type(32843, QString::fromUtf8(c.typed));
    EXPECT_EQ(RowNames(dialog.List()), c.towns) << c.typed;
    EXPECT_EQ(dialog.List().SelectedRow(), c.towns.empty() ? -1 : 0) << c.typed;
  }
  // The last search found nothing: the town of the one before is not kept.
  EXPECT_EQ(dialog.ChosenTown(), -1);
  EXPECT_EQ(Edit(dialog, 32844).text(), QString());
  // Each letter becomes a set of its two cases, while the hyphen and digit stay as they are. The
  // second pattern demands at least one character before the text, so a name that merely starts
  // with it is not found twice.
  const auto patterns = IAtlasDlg::SearchPatterns(u"моС-1");
  ASSERT_TRUE(patterns.has_value());
  EXPECT_EQ(patterns->first, u"[Мм][Оо][Сс]-1*");
  EXPECT_EQ(patterns->second, u"*?[Мм][Оо][Сс]-1*");
  EXPECT_EQ(IAtlasDlg::SearchPatterns(u"[м]ос?")->first, u"[Мм][Оо][Сс]*");
  EXPECT_FALSE(IAtlasDlg::SearchPatterns(u"м?о]").has_value());
}

TEST_F(AtlasDlgTest, TypedCoordinatesAreRead) {
  struct Case {
    int field;
    const char* typed;
    double degrees;
  };
  // Both Cyrillic and Latin letters for the directions are read. In «0w30» the west sign holds
  // although the degrees are 0, giving -0.5. An empty field gives 55.75 or 37.61666666666667, and
  // not the value typed in the case before it.
  const Case cases[] = {
      {32845, "55с45", 55.75},  {32845, "33ю52", -(33 + 52 / 60.0)},
      {32845, "", 55.75},       {32846, "37в37", 37 + 37 / 60.0},
      {32846, "0w30", -0.5},    {32846, "", 37.61666666666667},
  };
  IAtlasDlg& dialog = Open({u"", 0.0, 0.0, 0, 5.0 / 24});
  for (const Case& c : cases) {
    // A zone typed so that it is not in its shown form: the longitude shows it again.
    Type(32847, QStringLiteral("5:75"));
    Type(c.field, QString::fromUtf8(c.typed));
    const double read = c.field == 32845 ? dialog.Place().latitude : dialog.Place().longitude;
    EXPECT_NEAR(read, c.degrees, 1e-9) << c.typed;
    // Only the longitude's handler writes the zone field anew. «5:75» then turns into +5:00,
    // because 75 is no valid number of minutes and counts as 0. The latitude leaves the typed text
    // alone.
    EXPECT_EQ(Edit(dialog, 32847).text(),
              c.field == 32846 ? QStringLiteral("+5:00") : QStringLiteral("5:75"));
    EXPECT_EQ(dialog.Place().zoneMode, 0);
  }
  // The place keeps the first 99 characters, although the field itself holds all 120.
  const QString longText(120, QChar(u'ы'));
  Type(32844, longText);
  EXPECT_EQ(Q(dialog.Place().place), longText.left(99));
}

TEST_F(AtlasDlgTest, ATypedZoneSetsTheOffsetAndTheModeAndStaysAsTyped) {
  struct Case {
    const char* typed;
    double hours;
  };
  // Hours above 12 become 12, so «15» gives 12. The minutes are added after that, so «-15:10»
  // gives 12 hours 10 minutes west. The minus sign holds even with 0 hours: «-0:30» is half an
  // hour below zero.
  const Case cases[] = {{"-3:30", -3.5}, {"5:75", 5}, {"15", 12}, {"+3", 3},
                        {"-0:30", -0.5}, {" -2:15", -2.25}, {"-15:10", -(12 + 10 / 60.0)}};
  IAtlasDlg& dialog = Open();
  for (const Case& c : cases) {
    Type(32847, QString::fromUtf8(c.typed));
    EXPECT_NEAR(dialog.Place().zoneOffset, c.hours / 24, 1e-12) << c.typed;
    EXPECT_EQ(dialog.Place().zoneMode, 0);
    // The field is not rewritten in its shown form, as that would disturb the user in the middle
    // of typing.
    EXPECT_EQ(Edit(dialog, 32847).text(), QString::fromUtf8(c.typed));
  }
}

TEST_F(AtlasDlgTest, TheSpinMovesTheZoneByAnHourWithinTwelveHours) {
  struct Case {
    const char* typed;
    bool up;
    const char* shown;
    double hours;
  };
  // A step adds or takes a whole hour and keeps the minutes' place on the scale: -0:30 plus one
  // hour is +0:30, and +5:45 becomes +6:45. At +12:00 and -12:00 a further step outwards changes
  // nothing.
  const Case cases[] = {
      {"+3:00", true, "+4:00", 4},      {"+3:00", false, "+2:00", 2},
      {"+12:00", true, "+12:00", 12},   {"-11:00", false, "-12:00", -12},
      {"-12:00", false, "-12:00", -12}, {"-1:30", true, "-0:30", -0.5},
      {"-0:30", true, "+0:30", 0.5},    {"+0:30", false, "-0:30", -0.5},
      {"+5:45", true, "+6:45", 6.75},
  };
  IAtlasDlg& dialog = Open();
  auto* spin = Child<UpDownControl>(dialog, 1016);
  QLineEdit& zone = Edit(dialog, 32847);
  for (const Case& c : cases) {
    Type(32847, QString::fromUtf8(c.typed));
    zone.setCursorPosition(2);
    (c.up ? spin->UpButton() : spin->DownButton())->click();
    EXPECT_EQ(zone.text(), QString::fromUtf8(c.shown)) << c.typed;
    EXPECT_NEAR(dialog.Place().zoneOffset, c.hours / 24, 1e-12) << c.typed;
    // The step writes new text into the field, so the cursor has to be put back where the user
    // left it.
    EXPECT_EQ(zone.cursorPosition(), 2);
    EXPECT_EQ(dialog.Place().zoneMode, 0);
  }
  // A selection is kept; a zone mode other than 0 becomes 0.
  dialog.List().ReplaceRows({});
  Type(32843, QStringLiteral("моск"));
  ASSERT_EQ(dialog.Place().zoneMode, int(kMoscowGroup));
  // Москва follows a zone rule, and the field shows +3:00. The step starts from that shown value,
  // not from the town's stored offset, so it ends at +4:00. Characters 1 and 2 are selected before
  // and after, and now read «4:».
  zone.setSelection(1, 2);
  spin->UpButton()->click();
  EXPECT_EQ(zone.text(), QStringLiteral("+4:00"));
  EXPECT_EQ(zone.selectionStart(), 1);
  EXPECT_EQ(zone.selectedText(), QStringLiteral("4:"));
  EXPECT_EQ(dialog.Place().zoneMode, 0);
}

TEST_F(AtlasDlgTest, TheZoneColoursFollowTheZoneMode) {
  IAtlasDlg& dialog = Open();
  QLineEdit& zone = Edit(dialog, 32847);
  auto expectColours = [&zone](QColor text, QColor base) {
    EXPECT_EQ(zone.palette().color(QPalette::Text), text);
    EXPECT_EQ(zone.palette().color(QPalette::Base), base);
  };
  // Blue on grey marks a zone that comes from a rule, and red on white one with a plain offset,
  // which is zone mode 0. Typing into the field sets mode 0 and so turns it red.
  const QColor blue(0, 0, 255), grey(245, 245, 245), red(255, 0, 0), white(255, 255, 255);
  expectColours(blue, grey);
  Type(32847, QStringLiteral("+2"));
  expectColours(red, white);
  Type(32843, QStringLiteral("моск"));
  expectColours(blue, grey);
  Type(32843, QStringLiteral("тве"));  // Тверь, offset 0
  expectColours(red, white);
  Type(32843, QStringLiteral("крас"));  // Красная Москва, zone rule -1
  expectColours(blue, grey);
  // The colours are the edit's own: a render shows them.
  const QImage shot = testsupport::GrabWidget(zone);
  // The point lies near the right edge at half height, clear of the short text on the left, so it
  // shows the background. Small differences in drawing are let through.
  EXPECT_TRUE(
      testsupport::PixelNear(shot.pixel(shot.width() - 8, shot.height() / 2), grey.rgb(), 8));
}

TEST_F(AtlasDlgTest, TheSplitterAndTheButtonsFollowTheSize) {
  IAtlasDlg& dialog = Open();
  dialog.resize(1000, 520);
  // Lets the resize reach the layout before the positions are read.
  QApplication::processEvents();
  const QRect searchPlace = Edit(dialog, 32843).geometry();
  const QRect zonePlace = Edit(dialog, 32847).geometry();
  // The top row is as high as the search field plus 8 pixels; the splitter takes all the height
  // below it and the full width.
  const int top = Edit(dialog, 32843).height() + 8;
  EXPECT_EQ(dialog.Splitter().geometry(), QRect(0, top, 1000, 520 - top));
  const QRect close = Child<QPushButton>(dialog, 2)->geometry();
  const QRect ok = Child<QPushButton>(dialog, 1)->geometry();
  EXPECT_EQ(close.y(), 3);
  EXPECT_EQ(ok.y(), 3);
  // QRect::right() is the last pixel inside the rectangle, so 1 is added to get its edge. Закрыть
  // ends 4 pixels before the dialog's edge, and Да ends 4 pixels before Закрыть.
  EXPECT_EQ(close.right() + 1, 1000 - 4);
  EXPECT_EQ(ok.right() + 1, close.left() - 4);
  EXPECT_GT(ok.left(), Child<UpDownControl>(dialog, 1016)->geometry().right());
  dialog.resize(1200, 600);
  QApplication::processEvents();
  EXPECT_EQ(Child<QPushButton>(dialog, 2)->geometry().right() + 1, 1200 - 4);
  // The fields stay put when the dialog grows; the buttons move with the right edge.
  EXPECT_EQ(Edit(dialog, 32843).geometry(), searchPlace);
  EXPECT_EQ(Edit(dialog, 32847).geometry(), zonePlace);
  // Both panes; 32816 shows the list alone, then both again.
  EXPECT_FALSE(dialog.Tree().isHidden());
  EXPECT_TRUE(dialog.OnCommand(32816));
  EXPECT_TRUE(dialog.Tree().isHidden());
  EXPECT_FALSE(dialog.List().isHidden());
  EXPECT_TRUE(dialog.OnCommand(32816));
  EXPECT_FALSE(dialog.Tree().isHidden());
  // The command counts as handled and does not close the dialog.
  EXPECT_TRUE(dialog.OnCommand(57682));
  EXPECT_TRUE(dialog.isVisible());
}

TEST_F(AtlasDlgTest, OnANarrowScreenThePlaceFieldGivesWayAndNothingOverlaps) {
  IAtlasDlg& dialog = Open();
  EXPECT_LE(dialog.minimumWidth(), 790);
  // Checks the two ends: the smallest width that the dialog allows, where the place field shrinks,
  // and one with room to spare.
  for (const int width : {dialog.minimumWidth(), 1200}) {
    dialog.resize(width, 400);
    QApplication::processEvents();
    const QRect zoneArrows = Child(dialog, 1016)->geometry();
    EXPECT_LT(Edit(dialog, 32844).geometry().right(), Child(dialog, 1023)->geometry().left());
    // The row must hold this order from left to right: place field, coordinates, zone with its
    // arrows, then the buttons.
    EXPECT_LT(zoneArrows.right(), Child(dialog, 1)->geometry().left()) << width;
    EXPECT_LE(Child(dialog, 2)->geometry().right(), dialog.width()) << width;
  }
  EXPECT_EQ(Edit(dialog, 32844).width(), 250);  // its own width when there is room
}

TEST_F(AtlasDlgTest, ItOpensWholeWithItsFrameOverItsOwner) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget owner;
  // The owner nearly fills the screen, so a dialog placed over it without regard to its own frame
  // could stick out.
  owner.setGeometry(area.adjusted(40, 40, -40, -40));
  owner.show();
  QApplication::processEvents();
  IAtlasDlg dialog(&owner);
  dialog.SetPlace(MoscowPlace(), kSummer1990);
  dialog.show();
  QApplication::processEvents();
  // frameGeometry includes the window's border and title, which geometry leaves out.
  EXPECT_TRUE(area.contains(dialog.frameGeometry()));
  EXPECT_LE(Child(dialog, 2)->geometry().right(), dialog.width());
}

TEST_F(AtlasDlgTest, TheTreeTakesAQuarterOfTheWidth) {
  auto dialog = std::make_unique<IAtlasDlg>();
  dialog->resize(1000, 500);
  dialog->show();
  const QList<int> sizes = dialog->Splitter().sizes();
  ASSERT_EQ(sizes.size(), 2);
  // The splitter handle and whole pixels keep the share from being exact, hence the tolerance.
  EXPECT_NEAR(double(sizes[0]) / (sizes[0] + sizes[1]), 0.25, 0.02);
}

TEST_F(AtlasDlgTest, TheColumnWidthsAreStoredWhenTheDialogEnds) {
  Open().List().setColumnWidth(0, 150);
  dialog_->List().setColumnWidth(4, 77);
  // The widths are written when the dialog is destroyed, so the setting can be read only after
  // this. Columns that were not touched are stored with their default widths.
  dialog_.reset();
  EXPECT_EQ(RegReadString(u"ATColumns", u""), u"150|54|58|215|77");
  // Reads the settings with another parser to show that the file itself is a plain INI file.
  // Setting optionxform to str keeps the case of the keys, which configparser would otherwise turn
  // to lower case.
  const testsupport::PeerRun peer = testsupport::RunPython(
      "import configparser, sys\n"
      "c = configparser.ConfigParser()\n"
      "c.optionxform = str\n"
      "c.read(sys.argv[1])\n"
      "print(c['General']['ATColumns'])\n",
      {startuptest::SettingsFile().string()});
  EXPECT_EQ(peer.exitCode, 0) << peer.errors;
  EXPECT_EQ(peer.output, "150|54|58|215|77\n");
}

// Modal runs through the scripted provider.
class AtlasRunTest : public AtlasDlgTest {
 protected:
  // The town numbers of the list's rows, in their order.
  static std::vector<uint32_t> ListedTowns(IAtlasDlg& dialog) {
    // Numbers are compared instead of names because they tell towns apart for certain, and because
    // the order of the rows matters.
    std::vector<uint32_t> towns;
    for (int row = 0; row < dialog.List().RowCount(); ++row) {
      towns.push_back(dialog.List().Row(row)->data(0, Qt::UserRole).toUInt());
    }
    return towns;
  }
  // Runs a dialog modally with `actions`; gives it for inspection (ended).
  IAtlasDlg& Run(testsupport::ScriptedDialogProvider::Actions actions) {
    dialog_ = std::make_unique<IAtlasDlg>();
    dialog_->SetPlace(MoscowPlace(), kSummer1990);
    // The actions must be queued before RunModal, which carries them out while the dialog is open.
    // The dialog stays in dialog_ afterwards, so its place, choice and tally can still be read.
    provider_.Script(std::move(actions));
    result_ = RunModal(*dialog_);
    return *dialog_;
  }
  static void Click(QDialog& dialog, int id) {
    QTest::mouseClick(Child<QPushButton>(dialog, id), Qt::LeftButton);
  }
  // Unlike Type, this does not select the old text first. A second call therefore adds to the
  // first: «нью-д» and then «ж» make «нью-дж».
  static void Search(QDialog& dialog, const char* text) {
    testsupport::TypeText(Edit(dialog, 32843), QString::fromUtf8(text));
  }

  testsupport::ScriptedDialogProvider provider_;
  int result_ = -1;
};

TEST_F(AtlasRunTest, YesChoosesCountsAndSaves) {
  IAtlasDlg& dialog = Run([](QDialog& open) {
    Search(open, "тве");
    Click(open, 1);
  });
  EXPECT_EQ(result_, 1);
  EXPECT_TRUE(dialog.Chosen());
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(Q(dialog.Place().place), QStringLiteral("Тверь, тверская область, Россия"));
  // The line holds the town's name, its number and the count, 1 after the first choice. Yes writes
  // it before the dialog is destroyed.
  EXPECT_EQ(ReadFile(LocalFolder() / "TimeCorr.ini"), ToCp1251(u"Тверь;3;1\n"));
  ASSERT_EQ(provider_.Runs().size(), 1u);
  EXPECT_EQ(provider_.Runs()[0].objectName, QStringLiteral("32841"));
  EXPECT_EQ(provider_.Runs()[0].result, 1);
}

TEST_F(AtlasRunTest, ADoubleClickOnATownChoosesWithResultZero) {
  IAtlasDlg& dialog = Run([](QDialog& open) {
    Search(open, "мос");
    auto& list = static_cast<IAtlasDlg&>(open).List();
    // Row 1 is Мосальск, not the row that the search selected, so the double click must act on the
    // town under the mouse.
    const QRect second = list.visualItemRect(list.Row(1));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, second.center());
  });
  // The result is 0 although a town was chosen, so a caller has to ask Chosen() and not judge by
  // the result.
  EXPECT_EQ(result_, 0);
  EXPECT_TRUE(dialog.Chosen());
  EXPECT_EQ(dialog.ChosenTown(), int64_t(kMosalsk));
  EXPECT_EQ(ReadFile(LocalFolder() / "TimeCorr.ini"), ToCp1251(u"Мосальск;2;1\n"));
  EXPECT_EQ(provider_.Runs().back().result, 0);
}

TEST_F(AtlasRunTest, CloseAndEscapeCancelWithoutCounting) {
  for (bool escape : {false, true}) {
    IAtlasDlg& dialog = Run([escape](QDialog& open) {
      Search(open, "тве");
      if (escape) {
        QTest::keyClick(&open, Qt::Key_Escape);
      } else {
        Click(open, 2);
      }
    });
    // Both ways out give the same result. The search had already selected Тверь, but a selected
    // town counts only once it is chosen.
    EXPECT_EQ(result_, 2);
    EXPECT_FALSE(dialog.Chosen());
  }
  EXPECT_FALSE(fs::exists(LocalFolder() / "TimeCorr.ini"));
}

TEST_F(AtlasRunTest, YesWithoutATownCountsNothing) {
  IAtlasDlg& dialog = Run([](QDialog& open) { Click(open, 1); });
  // Yes accepts the place that the dialog was opened with. No town stands behind it, so nothing is
  // counted and no file is written.
  EXPECT_TRUE(dialog.Chosen());
  EXPECT_TRUE(dialog.Tally().empty());
  EXPECT_FALSE(fs::exists(LocalFolder() / "TimeCorr.ini"));
}

TEST_F(AtlasRunTest, ATownChosenInTwoRunsCountsTwo) {
  auto chooseTver = [](QDialog& open) {
    Search(open, "тве");
    Click(open, 1);
  };
  Run(chooseTver);
  // The lambda may hold chooseTver by reference because Run carries out the actions before it
  // returns.
  IAtlasDlg& second = Run([&chooseTver](QDialog& open) {
    // Listed as a recent town at the second opening.
    EXPECT_EQ(RowNames(static_cast<IAtlasDlg&>(open).List()),
              std::vector<QString>{QStringLiteral("Тверь")});
    chooseTver(open);
  });
  ASSERT_EQ(second.Tally().size(), 1u);
  // The second dialog read the count that the first had saved and raised it, without adding a
  // second entry for the same town.
  EXPECT_EQ(second.Tally()[0].Count, 2u);
}

TEST_F(AtlasRunTest, TheScriptedResultEndsADialogLeftOpen) {
  dialog_ = std::make_unique<IAtlasDlg>();
  // With no actions the dialog is still open when the script ends, and the provider then closes it
  // with the given result, 7.
  provider_.Script({}, 7);
  EXPECT_EQ(RunModal(*dialog_), 7);
  EXPECT_EQ(RunModal(*dialog_), kDialogCancelled);  // beyond the script
  ASSERT_EQ(provider_.Runs().size(), 2u);
  EXPECT_EQ(provider_.Runs()[1].result, kDialogCancelled);
}

TEST(DialogProviderTest, WithoutAProviderADialogIsNotShownAndCountsAsCancelled) {
  // The provider is shared by the whole program, so the old one is kept and put back at the end;
  // later tests would otherwise run without it.
  std::shared_ptr<DialogProvider> previous = SetDialogProvider(nullptr);
  IAtlasDlg dialog;
  bool shown = false;
  // A dialog that had run and ended would send finished. The tree is also empty below, since it is
  // filled on showing and not on construction.
  QObject::connect(&dialog, &QDialog::finished, [&shown] { shown = true; });
  EXPECT_EQ(RunModal(dialog), kDialogCancelled);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(shown);
  EXPECT_EQ(dialog.Tree().topLevelItemCount(), 0);
  SetDialogProvider(previous);
}

TEST_F(AtlasRunTest, TheChooserGivesThePlaceOnlyWhenChosen) {
  AtlasPlaceChooser chooser;
  CChart chart;
  chart.Place = u"Москва, Москва, Россия";
  chart.Latitude = 55.75;
  chart.Longitude = 37.61666666666667;
  chart.ZoneMode = 1;
  chart.ZoneOffset = 0.0;
  chart.LocalMoment = kSummer1990;
  provider_.Script([](QDialog& open) {
    // The field can show +3:00 only if the chooser handed on the chart's zone mode and local
    // moment, because the stored offset is 0.
    EXPECT_EQ(Edit(open, 32847).text(), QStringLiteral("+3:00"));
    Search(open, "алм");
    Click(open, 1);
  });
  const std::optional<ChosenPlace> chosen = chooser.Choose(nullptr, chart);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->place, u"Алматы, Алматинская область, Казахстан");
  EXPECT_EQ(chosen->latitude, 43.25);
  EXPECT_EQ(chosen->longitude, 76.95);
  EXPECT_EQ(chosen->zoneMode, 0);
  EXPECT_EQ(chosen->zoneOffset, 5.0 / 24);
  provider_.Script([](QDialog& open) {
    Search(open, "алм");
    Click(open, 2);
  });
  // A town was selected here too, but closing with button 2 gives no place, so the caller leaves
  // its record as it is.
  EXPECT_FALSE(chooser.Choose(nullptr, chart).has_value());
}

// Towns with a capital after a hyphen or a space.
constexpr TownIndex kPetersburg = TownIndex(kTownCount);
// The added towns are numbered after the fixture's own, in the order in which LoadHyphenAtlas
// lists them, so the two orders have to be changed together.
constexpr TownIndex kNewDelhi = TownIndex(kTownCount + 1);
constexpr TownIndex kNewYork = TownIndex(kTownCount + 2);
constexpr TownIndex kRostov = TownIndex(kTownCount + 3);

// Puts all four towns into the region «алтай», which is why place texts read «Нью-Йорк, алтай,
// Россия». The offsets are fractions of a day: 5.5 / 24 is +5:30.
void LoadHyphenAtlas() {
  LoadFixtureAtlas({{u"Санкт-Петербург", kAltaiLower, 0, 3.0 / 24, 59.9386, 30.3141},
                    {u"Нью-Дели", kAltaiLower, 0, 5.5 / 24, 28.6358, 77.2245},
                    {u"Нью-Йорк", kAltaiLower, 0, -5.0 / 24, 40.7143, -74.006},
                    {u"Ростов-на-Дону", kAltaiLower, 0, 3.0 / 24, 47.2364, 39.7139}});
}

class AtlasCaseTest : public AtlasRunTest {
 protected:
  void SetUp() override {
    AtlasRunTest::SetUp();
    // Replaces the plain fixture atlas loaded by the base, so it has to come second.
    LoadHyphenAtlas();
  }
};

TEST_F(AtlasCaseTest, WholeNamesAreFoundWhateverTheirLetterCase) {
  struct Case {
    const char* typed;
    std::vector<uint32_t> towns;
  };
  // The capital after a hyphen is matched in either case as well. A part from the middle, such as
  // «-на-», is enough, and «нью-» lists both towns in atlas order.
  const Case cases[] = {
      {"Санкт-Петербург", {kPetersburg}}, {"санкт-петербург", {kPetersburg}},
      {"Нью-Йорк", {kNewYork}},           {"нью-йорк", {kNewYork}},
      {"НЬЮ-ЙОРК", {kNewYork}},           {"ростов-на-дону", {kRostov}},
      {"нью-", {kNewDelhi, kNewYork}},    {"йорк", {kNewYork}},
      {"-на-", {kRostov}},                {"петербург", {kPetersburg}},
  };
  IAtlasDlg& dialog = Open();
  for (const Case& c : cases) {
    Type(32843, QString::fromUtf8(c.typed));
    EXPECT_EQ(ListedTowns(dialog), c.towns) << c.typed;
    EXPECT_EQ(dialog.ChosenTown(), int64_t(c.towns.front())) << c.typed;
  }
}

TEST_F(AtlasCaseTest, YesStoresTheTownTypedInFull) {
  IAtlasDlg& dialog = Run([](QDialog& open) {
    Search(open, "нью-йорк");
    // Enter in the search field works like the Да button.
    QTest::keyClick(&Edit(open, 32843), Qt::Key_Return);
  });
  EXPECT_EQ(result_, 1);
  EXPECT_TRUE(dialog.Chosen());
  EXPECT_EQ(dialog.ChosenTown(), int64_t(kNewYork));
  EXPECT_EQ(Q(dialog.Place().place), QStringLiteral("Нью-Йорк, алтай, Россия"));
  EXPECT_EQ(dialog.Place().zoneOffset, -5.0 / 24);
}

TEST_F(AtlasCaseTest, ASearchThatLosesItsTownEmptiesTheFieldsAndYesChoosesNothing) {
  IAtlasDlg& dialog = Run([](QDialog& open) {
    Search(open, "нью-д");
    EXPECT_EQ(Edit(open, 32844).text(), QStringLiteral("Нью-Дели, алтай, Россия"));
    // Added to the text before it, this makes «нью-дж», which no town holds.
    Search(open, "ж");
    EXPECT_EQ(static_cast<IAtlasDlg&>(open).List().RowCount(), 0);
    for (int field : {32844, 32845, 32846, 32847}) {
      EXPECT_EQ(Edit(open, field).text(), QString()) << field;
    }
    QTest::keyClick(&Edit(open, 32843), Qt::Key_Return);
  });
  EXPECT_EQ(result_, 1);
  // The dialog ended with Yes's result but nothing is chosen, since the fields are empty.
  EXPECT_FALSE(dialog.Chosen());
  EXPECT_EQ(dialog.ChosenTown(), -1);
  // The place goes back to the one the dialog was opened with, not to Нью-Дели, which was selected
  // for a while.
  EXPECT_EQ(dialog.Place().place, MoscowPlace().place);
  EXPECT_TRUE(dialog.Tally().empty());
}

TEST_F(AtlasCaseTest, AFieldTypedAfterTheLossIsChosenAgain) {
  IAtlasDlg& dialog = Run([](QDialog& open) {
    // «нью-д» still finds Нью-Дели on the way, and the last letter loses it again.
    Search(open, "нью-дж");
    testsupport::TypeText(Edit(open, 32844), QStringLiteral("Где-то"));
    QTest::mouseClick(Child<QPushButton>(open, 1), Qt::LeftButton);
  });
  EXPECT_TRUE(dialog.Chosen());
  // The typed name makes the place valid again. The coordinates that were not typed come from the
  // place the dialog was opened with.
  EXPECT_EQ(dialog.Place().place, u"Где-то");
  EXPECT_EQ(dialog.Place().latitude, MoscowPlace().latitude);
}

// The atlas behind the record window's button and the menu command.
class AtlasCommandTest : public startuptest::FrameTest {
 protected:
  void TearDown() override {
    // The chooser is set for the whole program and would otherwise stay for later tests. The atlas
    // is cleared last, after the frame and its windows are gone.
    SetPlaceChooser(nullptr);
    startuptest::FrameTest::TearDown();
    ClearAtlas();
  }
};

TEST_F(AtlasCommandTest, TheAtlasCommandChoosesThePlaceOfTheCurrentRecord) {
  SetPlaceChooser(std::make_shared<AtlasPlaceChooser>());
  testsupport::ScriptedDialogProvider provider;
  testsupport::ScriptedPresenter presenter;
  // Queues three No answers, so that a message box raised during the test does not wait for a
  // user.
  presenter.Script({platform::IDNO, platform::IDNO, platform::IDNO});
  MakeFrame();
  LoadFixtureAtlas();  // after the frame, which loads the program's atlas
  CQFView* view = CurrentView();
  ASSERT_NE(view, nullptr);
  auto* button = view->findChild<QToolButton*>(QStringLiteral("32849"));
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->isEnabled());
  EXPECT_TRUE(frame_->IsCommandEnabled(kCmdAtlas));
  provider.Script([](QDialog& open) {
    testsupport::TypeText(Edit(open, 32843), QStringLiteral("тве"));
    QTest::mouseClick(Child<QPushButton>(open, 1), Qt::LeftButton);
  });
  // Returns after the dialog has ended, so the record can be checked at once.
  frame_->Dispatch(kCmdAtlas);
  ASSERT_EQ(provider.Runs().size(), 1u);
  const CChart& chart = CurrentView()->Document().Chart;
  EXPECT_EQ(chart.Place, u"Тверь, тверская область, Россия");
  EXPECT_EQ(chart.Latitude, AtlasTowns()[kTverTown].Latitude);
  EXPECT_EQ(chart.ZoneOffset, 3.0 / 24);
  // The chosen place counts as a change of the record that has yet to be saved.
  EXPECT_TRUE(CurrentView()->Modified());
  // The button opens it too; without a record window the command does nothing.
  provider.Script({}, 2);
  // The script has no actions and the result 2, so this run cancels and only the number of runs
  // grows.
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(provider.Runs().size(), 2u);
  frame_->MdiArea()->closeAllSubWindows();
  // Lets the closing finish, so that CurrentView() is null when the command is sent again.
  QApplication::processEvents();
  ASSERT_EQ(CurrentView(), nullptr);
  frame_->Dispatch(kCmdAtlas);
  EXPECT_EQ(provider.Runs().size(), 2u);
}

TEST_F(AtlasCommandTest, EnterAfterASearchThatFindsNothingLeavesTheRecordsPlace) {
  SetPlaceChooser(std::make_shared<AtlasPlaceChooser>());
  testsupport::ScriptedDialogProvider provider;
  testsupport::ScriptedPresenter presenter;
  presenter.Script({platform::IDNO, platform::IDNO, platform::IDNO});
  MakeFrame();
  LoadHyphenAtlas();
  ASSERT_NE(CurrentView(), nullptr);
  // A copy, not a reference: the command works on the same record, and a reference would compare
  // it with itself.
  const CChart before = CurrentView()->Document().Chart;
  provider.Script([](QDialog& open) {
    // The text fits Нью-Йорк until the last letter is typed, so a town is selected and then lost
    // within one search.
    testsupport::TypeText(Edit(open, 32843), QStringLiteral("Нью-Йоркш"));
    QTest::keyClick(&Edit(open, 32843), Qt::Key_Return);
  });
  frame_->Dispatch(kCmdAtlas);
  ASSERT_EQ(provider.Runs().size(), 1u);
  // The result is the same as for a real choice; the unchanged record shows that the chooser goes
  // by Chosen().
  EXPECT_EQ(provider.Runs()[0].result, 1);
  const CChart& chart = CurrentView()->Document().Chart;
  EXPECT_EQ(chart.Place, before.Place);
  EXPECT_EQ(chart.Latitude, before.Latitude);
  EXPECT_EQ(chart.Longitude, before.Longitude);
  EXPECT_EQ(chart.ZoneOffset, before.ZoneOffset);
  EXPECT_FALSE(CurrentView()->Modified());
}

// Towns written with «ё», and one that holds «орел» inside, before them in the atlas.
constexpr TownIndex kMorelia = TownIndex(kTownCount);
// These numbers follow the order of the list in AtlasYoTest::SetUp.
constexpr TownIndex kOryol = TownIndex(kTownCount + 1);
constexpr TownIndex kKorolyov = TownIndex(kTownCount + 2);

class AtlasYoTest : public AtlasRunTest {
 protected:
  void SetUp() override {
    AtlasRunTest::SetUp();
    // Морелия holds «орел» inside and has the lowest number of the three, so atlas order alone
    // would put it before Орёл.
    LoadFixtureAtlas({{u"Морелия", kKazakhstan, 0, -6.0 / 24, 19.7, -101.18},
                      {u"Орёл", kTver, 0, 3.0 / 24, 52.97, 36.07},
                      {u"Королёв", kMoscowRegion, 0, 3.0 / 24, 55.92, 37.82}});
  }
};

TEST_F(AtlasYoTest, EAndYoMatchEachOtherAndStartingNamesComeFirst) {
  struct Case {
    const char* typed;
    std::vector<uint32_t> towns;
  };
  // «Орел» lists Орёл first because the name starts with it. Neither name starts with «рел», so
  // there the atlas order decides and Морелия leads.
  const Case cases[] = {
      {"Орел", {kOryol, kMorelia}}, {"орёл", {kOryol, kMorelia}}, {"ОРЁЛ", {kOryol, kMorelia}},
      {"Королев", {kKorolyov}},     {"королёв", {kKorolyov}},     {"рел", {kMorelia, kOryol}},
      {"Морёлия", {kMorelia}},
  };
  IAtlasDlg& dialog = Open();
  for (const Case& c : cases) {
    Type(32843, QString::fromUtf8(c.typed));
    EXPECT_EQ(ListedTowns(dialog), c.towns) << c.typed;
    EXPECT_EQ(dialog.ChosenTown(), int64_t(c.towns.front())) << c.typed;
  }
  const auto patterns = IAtlasDlg::SearchPatterns(u"Орел");
  ASSERT_TRUE(patterns.has_value());
  // Е and ё share one set of four letters, so either spelling finds the other in both cases.
  EXPECT_EQ(patterns->first, u"[Оо][Рр][ЕеЁё][Лл]*");
}

TEST_F(AtlasYoTest, EnterAfterTypingOrelStoresOryol) {
  IAtlasDlg& dialog = Run([](QDialog& open) {
    // The search has the focus: the keys go where they fall.
    ASSERT_NE(open.focusWidget(), nullptr);
    testsupport::TypeText(*open.focusWidget(), QStringLiteral("Орел"));
    // Enter takes the selected first row, so the order of the list decides which town is stored:
    // here Орёл and not Морелия.
    QTest::keyClick(open.focusWidget(), Qt::Key_Return);
  });
  EXPECT_EQ(result_, 1);
  EXPECT_TRUE(dialog.Chosen());
  EXPECT_EQ(dialog.ChosenTown(), int64_t(kOryol));
  EXPECT_EQ(dialog.Place().place, u"Орёл, тверская область, Россия");
  EXPECT_EQ(dialog.Place().zoneOffset, 3.0 / 24);
}

// Towns whose whole name is the text of others that start with it, listed after them.
constexpr TownIndex kKirovakan = TownIndex(kTownCount);
// These numbers follow the order of the list in AtlasWholeNameTest::SetUp.
constexpr TownIndex kNovokirovsk = TownIndex(kTownCount + 1);
constexpr TownIndex kKirovoChepetsk = TownIndex(kTownCount + 2);
constexpr TownIndex kKirov = TownIndex(kTownCount + 3);
constexpr TownIndex kKorolyovka = TownIndex(kTownCount + 4);
constexpr TownIndex kKorolevo = TownIndex(kTownCount + 5);

class AtlasWholeNameTest : public AtlasRunTest {
 protected:
  void SetUp() override {
    AtlasRunTest::SetUp();
    // Киров comes after Кировакан, Новокировск and Кирово-Чепецк, so it can lead the list only
    // through the rule for whole names.
    LoadFixtureAtlas({{u"Кировакан", kKazakhstan, 0, 4.0 / 24, 40.8, 44.5},
                      {u"Новокировск", kTver, 0, 3.0 / 24, 57.0, 35.0},
                      {u"Кирово-Чепецк", kTver, 0, 3.0 / 24, 58.55, 50.03},
                      {u"Киров", kTver, 0, 3.0 / 24, 58.6, 49.66},
                      {u"Королёвка", kMoscowRegion, 0, 3.0 / 24, 55.0, 38.0},
                      {u"Королево", kMoscowRegion, 0, 3.0 / 24, 55.1, 38.1}});
  }
};

TEST_F(AtlasWholeNameTest, TheWholeNameComesFirstThenNamesStartingWithItThenNamesHoldingIt) {
  struct Case {
    const char* typed;
    std::vector<uint32_t> towns;
  };
  // «Киров» is a whole name and moves to the front. «киро» is not, so the names starting with it
  // keep their atlas order, with Киров third, and Новокировск, which holds it inside, comes last.
  // «королёво» finds Королево, because е and ё are equal for whole names too.
  const Case cases[] = {
      {"Киров", {kKirov, kKirovakan, kKirovoChepetsk, kNovokirovsk}},
      {"КИРОВ", {kKirov, kKirovakan, kKirovoChepetsk, kNovokirovsk}},
      {"киро", {kKirovakan, kKirovoChepetsk, kKirov, kNovokirovsk}},
      {"кирово", {kKirovoChepetsk}},
      {"королёво", {kKorolevo}},
      {"Королевка", {kKorolyovka}},
      {"королев", {kKorolyovka, kKorolevo}},
  };
  IAtlasDlg& dialog = Open();
  for (const Case& c : cases) {
    Type(32843, QString::fromUtf8(c.typed));
    EXPECT_EQ(ListedTowns(dialog), c.towns) << c.typed;
    EXPECT_EQ(dialog.ChosenTown(), int64_t(c.towns.front())) << c.typed;
  }
}

TEST_F(AtlasWholeNameTest, EnterAfterTheWholeNameStoresThatTown) {
  IAtlasDlg& dialog = Run([](QDialog& open) {
    ASSERT_NE(open.focusWidget(), nullptr);
    testsupport::TypeText(*open.focusWidget(), QStringLiteral("Киров"));
    QTest::keyClick(open.focusWidget(), Qt::Key_Return);
  });
  EXPECT_EQ(result_, 1);
  EXPECT_EQ(dialog.ChosenTown(), int64_t(kKirov));
  EXPECT_EQ(dialog.Place().place, u"Киров, тверская область, Россия");
  // The latitude is that of Киров alone among the towns added here, so the coordinates belong to
  // the town named.
  EXPECT_EQ(dialog.Place().latitude, 58.6);
}

TEST_F(AtlasDlgTest, TheSearchHasTheFocusWhenTheDialogOpens) {
  IAtlasDlg& dialog = Open();
  // Qt gives the keyboard focus to widgets of the active window only, so the dialog is made active
  // and waited for before the focus is checked.
  QApplication::setActiveWindow(&dialog);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  EXPECT_EQ(QApplication::focusWidget(), &Edit(dialog, 32843));
  testsupport::TypeText(*QApplication::focusWidget(), QStringLiteral("тве"));
  EXPECT_EQ(Edit(dialog, 32843).text(), QStringLiteral("тве"));
  EXPECT_EQ(RowNames(dialog.List()), std::vector<QString>{QStringLiteral("Тверь")});
}

// The atlas the build makes from GeoNames and tzdata.
class ShippedAtlasTest : public AtlasRunTest {
 protected:
  void SetUp() override {
    // The base has to run first, because it makes the scratch program folder that the files are
    // copied into.
    AtlasRunTest::SetUp();
    const fs::path made = fs::path(VELMORA_BINARY_DIR) / "atlas";
    fs::create_directories(program_ / "ATLAS");
    for (const char* file : {"Towns.dic", "Corr.fil", "Regions.fil", "Towns.fil"}) {
      fs::copy_file(made / file, program_ / "ATLAS" / file);
    }
    // Takes the place of the fixture atlas with the tables read from the program folder.
    LoadAtlasFiles();
  }
};

TEST_F(ShippedAtlasTest, OrelTypedAsRussiansWriteItChoosesOryolInRussia) {
  // A winter moment, unlike kSummer1990, so the dialog is set up here and not through Run, which
  // passes the summer one.
  const CDateTime january1990 = LocalAt(1990, 1, 15, 12);
  dialog_ = std::make_unique<IAtlasDlg>();
  dialog_->SetPlace(MoscowPlace(), january1990);
  provider_.Script([](QDialog& open) {
    ASSERT_NE(open.focusWidget(), nullptr);
    testsupport::TypeText(*open.focusWidget(), QStringLiteral("Орел"));
    auto& atlas = static_cast<IAtlasDlg&>(open);
    ASSERT_GT(atlas.List().RowCount(), 0);
    EXPECT_EQ(atlas.List().SelectedRow(), 0);
    // The shipped atlas has many towns, and Орёл must still come before those that merely hold the
    // letters.
    EXPECT_EQ(atlas.List().Row(0)->text(0), QStringLiteral("Орёл"));
    EXPECT_EQ(atlas.List().Row(0)->text(4), QStringLiteral("Россия"));
    EXPECT_EQ(Edit(open, 32845).text(), QStringLiteral("52n58"));
    // The 0.08 of a degree is 4.8 minutes, which rounds to 5 and is written with two digits.
    EXPECT_EQ(Edit(open, 32846).text(), QStringLiteral("36e05"));  // 36.08 in GeoNames
    EXPECT_EQ(Edit(open, 32847).text(), QStringLiteral("+3:00"));
    QTest::keyClick(open.focusWidget(), Qt::Key_Return);
  });
  result_ = RunModal(*dialog_);
  EXPECT_TRUE(dialog_->Chosen());
  // The source data may shift a little between builds, so the position is checked to a twentieth
  // of a degree and not exactly.
  EXPECT_NEAR(dialog_->Place().latitude, 52.97, 0.05);
  EXPECT_NEAR(dialog_->Place().longitude, 36.07, 0.05);
  // Works out the zone again from the chosen place at the same January moment, so the stored
  // values, and not only the shown text, give +3:00.
  EXPECT_EQ(Q(FormatZoneText(EffectiveZoneOffsetFor(dialog_->Place().zoneMode,
                                                    dialog_->Place().zoneOffset,
                                                    dialog_->Place().longitude, january1990))),
            QStringLiteral("+3:00"));
}

TEST_F(ShippedAtlasTest, AWholeTownNameTypedSelectsThatTown) {
  IAtlasDlg& dialog = Open();
  const struct {
    const char* typed;
    const char* country;
  } cases[] = {{"Киров", "Россия"}, {"Бор", "Россия"}, {"Пушкин", "Россия"}};
  // The name in the first row must equal the typed text in full. The country is checked as well,
  // since towns elsewhere may bear the same name.
  for (const auto& c : cases) {
    Type(32843, QString::fromUtf8(c.typed));
    ASSERT_GT(dialog.List().RowCount(), 0) << c.typed;
    EXPECT_EQ(dialog.List().Row(0)->text(0), QString::fromUtf8(c.typed)) << c.typed;
    EXPECT_EQ(dialog.List().Row(0)->text(4), QString::fromUtf8(c.country)) << c.typed;
    EXPECT_EQ(dialog.List().SelectedRow(), 0) << c.typed;
  }
}

TEST_F(ShippedAtlasTest, KorolevFindsKorolyovAndSoDoesItsOwnSpelling) {
  IAtlasDlg& dialog = Open();
  // Spelled with е and with ё, and with a capital and a small first letter; both must lead to the
  // same town.
  for (const char* typed : {"Королев", "королёв"}) {
    Type(32843, QString::fromUtf8(typed));
    ASSERT_GT(dialog.List().RowCount(), 0) << typed;
    EXPECT_EQ(dialog.List().Row(0)->text(0), QStringLiteral("Королёв")) << typed;
    EXPECT_EQ(dialog.List().SelectedRow(), 0) << typed;
  }
}

}  // namespace
