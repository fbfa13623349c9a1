// The record view's record commands: the typed name, storing the record in the record base,
// choosing another record in the name box, the day and formula spinners, the view's
// destruction, the planet menu with its marks and the export of the record as a ZET line.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTabBar>
#include <QTest>
#include <QAbstractItemView>
#include <QTimer>
#include <QToolButton>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "astro/chart/BodyMarks.h"
#include "astro/records/CPersonRecord.h"
#include "astro/records/CRecordBase.h"
#include "astro/records/ZetBase.h"
#include "platform/OsPath.h"
#include "platform/Utf.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TempHome.h"
#include "ui/app/CMainFrame.h"
#include "ui/views/CQFView.h"
#include "ui/app/CommandTable.h"
#include "ui/views/OpenViews.h"
#include "ui/app/ProgramSettings.h"
#include "ui/blocks/UpDownControl.h"
#include "ui/tests/StartupFixture.h"
#include "ui/tests/support/UiHarness.h"

namespace {

namespace fs = std::filesystem;
using startuptest::NoPrinters;
using startuptest::U16;

// Runs a record view's commands against a record base kept in a scratch folder, with the question
// boxes answered from a script. A typical test puts a named, modified record into the view,
// scripts an answer, stores or chooses a record, and then checks the view, the base in memory and
// often the history file read back. The fixture installs the base and the main frame before it
// creates the view, and detaches them from the globals afterwards. The subclass here makes two of
// the view's handlers public so that tests can call them directly.
class CommandView : public CQFView {
 public:
  using CQFView::OnDaySpin;
  using CQFView::OnPlanetChoice;
};

CDateTime Moment(int year, int month, int day, int hour, int minute) {
  CDateTime moment;
  moment.Set(year, month, day, hour, minute, 0, true, false);
  return moment;
}

// The length is passed on because a string view need not end in a null character.
QString Q(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Collects the marks in body order into an array, so that two charts can be compared with one ==.
std::array<int, 14> MarksOf(const CChart& chart) {
  std::array<int, 14> marks{};
  for (size_t body = 0; body < marks.size(); ++body) marks[body] = chart.Planets[body].Digit;
  return marks;
}

// The tests compare this text exactly, including the line break and the quotes around the name.
std::u16string NewRecordPrompt(std::u16string_view name) {
  return u"Новая запись \"" + std::u16string(name) + u"\".\nСохранить ее?";
}

// Holds the base, frame, host and view of one test. Members are destroyed in reverse order, so
// host_ deletes the view while the frame, the base and the scripted presenter still exist.
class QFViewCommands : public testing::Test {
 protected:
  void SetUp() override {
    CRecordBase::SetGlobal(&base_);
    SetMainFrame(frame_.get());
    host_.resize(900, 700);
    view_ = new CommandView;  // owned by host_
    view_->Create(&host_);
    combo_ = view_->findChild<QComboBox*>(QStringLiteral("1002"));
    ASSERT_NE(combo_, nullptr);
    // Tests count the questions asked, so the count starts only after the view is built.
    presenter_.Clear();
  }
  // Undoes what would outlive the test: changed program settings, the view's entry in the list of
  // open views, and the global pointer to base_, which dies with the fixture.
  void TearDown() override {
    ResetProgramSettings();
    RemoveOpenView(view_);
    CRecordBase::SetGlobal(nullptr);
  }

  // A named, modified ownership record in the view.
  CChart& Named(std::u16string_view name) {
    // A reference to the view's own chart is returned, so later changes by the caller act on the
    // view and later reads show what the view did to it.
    CChart& chart = view_->Document().Chart;
    chart.Name = std::u16string(name);
    // Only an ownership record is stored, and only when modified; without these two settings
    // SaveToBase would ask nothing.
    chart.Type = kFormulaOwnership;
    view_->SetModified(true);
    return chart;
  }

  // Appends a record of formula `type` with its marks, positions and layout texts to the base
  // without asking; gives its index.
  int Add(std::u16string_view name, int type = kFormulaOwnership, std::u16string marks = {},
          std::u16string positions = {}, std::u16string layout = {},
          const CDateTime& moment = Moment(1984, 6, 7, 8, 9)) {
    CPersonRecord record;
    record.Chart.LocalMoment = moment;
    record.Chart.Type = type;
    record.Chart.Place = u"Пермь";
    record.Chart.Latitude = 58.0;
    record.Chart.Longitude = 56.25;
    // Text3 carries the marks, Text1 the positions and Text2 the layout; an empty text means that
    // the record has none of its own.
    record.Text3 = std::move(marks);
    record.Text1 = std::move(positions);
    record.Text2 = std::move(layout);
    record.SetName(name, base_);
    base_.StoreRecord(base_, false, false, true, record);
    // The new record is the last one, so its index is the count less one.
    return base_.Count() - 1;
  }

  // The base as the base reader finds it in its file.
  CRecordBase Reread() const {
    CRecordBase reread;
    // An ASSERT cannot be used in a function that returns a value; after a failed import the test
    // fails but still gets the base as far as it was read.
    EXPECT_TRUE(ImportZetBase(reread, base_.Path(), u"", false));
    return reread;
  }

  // Chooses item `index` of the name box as the user does.
  void Choose(int index) {
    combo_->setCurrentIndex(index);
    // Setting the index from code does not emit activated, which Qt keeps for the user's own
    // choice, so it is emitted by hand.
    emit combo_->activated(index);
  }

  // Chooses the name box's item of base record `record`.
  void ChooseRecord(int record) {
    // The box is sorted by name, so a record's item is found through the index kept as item data,
    // not by its position.
    const int item = combo_->findData(record);
    // A failure here leaves only this helper; the calling test goes on.
    ASSERT_GE(item, 0) << record;
    Choose(item);
  }

  // The texts of the name box's items, top down.
  std::vector<QString> Listed() const {
    std::vector<QString> texts;
    for (int item = 0; item < combo_->count(); ++item) texts.push_back(combo_->itemText(item));
    return texts;
  }

  // A store turns the characters that would split the history's lines in the name and place;
  // the view, the name box, the base and the written history show the turned texts.
  void ExpectTurnedOnStore(std::u16string_view name, std::u16string_view place,
                           std::u16string_view storedName, std::u16string_view storedPlace,
                           char16_t removed) {
    CChart& chart = Named(name);
    chart.Place = place;
    presenter_.Script({platform::IDYES});
    view_->SaveToBase(false);
    // The view's own chart is rewritten too, not just the stored copy.
    EXPECT_EQ(chart.Name, storedName);
    EXPECT_EQ(chart.Place, storedPlace);
    EXPECT_EQ(combo_->currentText(), QString::fromStdU16String(std::u16string(storedName)));
    EXPECT_EQ(view_->TextBlock(CQFView::kPlaceText).Text().find(removed), std::u16string::npos);
    ASSERT_EQ(presenter_.Asked().size(), 1u);
    // The question already shows the turned name, so the characters are turned before the user is
    // asked.
    EXPECT_EQ(presenter_.Asked()[0].text, NewRecordPrompt(storedName));
    ASSERT_EQ(base_.Count(), 1);
    EXPECT_EQ(base_.At(0).Name(base_), storedName);
    EXPECT_EQ(base_.At(0).Chart.Place, storedPlace);

    const CRecordBase reread = Reread();
    ASSERT_EQ(reread.Count(), 1);
    EXPECT_EQ(reread.At(0).Name(reread), storedName);
    EXPECT_EQ(reread.At(0).Chart.Place, storedPlace);
    // The history is in CP1251. An outside converter checks the raw file independently of the
    // program's own reader, which could hide a mistake that reading and writing share.
    const testsupport::PeerRun iconv = testsupport::RunProgram(
        "iconv", {"-f", "CP1251", "-t", "UTF-8", (folder_ / "CHist.ini").string()});
    ASSERT_EQ(iconv.exitCode, 0) << iconv.errors;
    EXPECT_NE(iconv.output.find(platform::Utf16ToUtf8(storedName)), std::string::npos)
        << iconv.output;
    EXPECT_NE(iconv.output.find(platform::Utf16ToUtf8(storedPlace)), std::string::npos)
        << iconv.output;
    // Neither original text may remain in the file.
    EXPECT_EQ(iconv.output.find(platform::Utf16ToUtf8(name)), std::string::npos);
    EXPECT_EQ(iconv.output.find(platform::Utf16ToUtf8(place)), std::string::npos);
  }

  // Must stay above base_, whose path is built from it during construction.
  fs::path folder_ = testsupport::MakeScratchFolder("commands");
  testsupport::ScriptedPresenter presenter_;
  CRecordBase base_{U16(folder_ / "CHist.ini"), u"CHist"};
  std::unique_ptr<CMainFrame> frame_ =
      std::make_unique<CMainFrame>(StartupHooks{}, std::make_shared<NoPrinters>());
  QWidget host_;
  CommandView* view_ = nullptr;
  QComboBox* combo_ = nullptr;
};

TEST_F(QFViewCommands, TypingANameNamesTheChartAndMarksTheRecord) {
  // The second name has 130 letters and must be cut to the first 100 everywhere it is shown.
  for (const std::u16string& typed : {std::u16string(u"Анна"), std::u16string(130, u'Я')}) {
    view_->SetModified(false);
    combo_->lineEdit()->setText(Q(typed));
    // setText does not emit textEdited, the signal of typing, so the test sends it.
    emit combo_->lineEdit()->textEdited(Q(typed));
    const std::u16string name = typed.substr(0, 100);
    EXPECT_EQ(view_->Document().Chart.Name, name);
    EXPECT_TRUE(view_->Modified());
    EXPECT_EQ(view_->TextBlock(CQFView::kNameText).Text(), name);
    EXPECT_TRUE(host_.windowTitle().startsWith(Q(name) + QStringLiteral(" - ")));
  }
}

TEST_F(QFViewCommands, AnUnchangedOrUnnamedRecordIsNotStored) {
  Add(u"Анна");
  base_.SetModified(true);  // a write would show in the file
  Named(u"Борис");
  // First case: a named record without changes. The second, below, is a changed record without a
  // name.
  view_->SetModified(false);
  view_->SaveToBase(true);
  Named(u"");
  view_->SetManualPositions(true);
  view_->SaveToBase(false);
  // For an unnamed record the save leaves early: the record stays modified and keeps its manual
  // positions, so nothing entered is lost.
  EXPECT_TRUE(view_->Modified());
  EXPECT_TRUE(view_->ManualPositions());
  EXPECT_EQ(base_.Count(), 1);
  EXPECT_FALSE(fs::exists(folder_ / "CHist.ini"));
  EXPECT_TRUE(presenter_.Asked().empty());
}

TEST_F(QFViewCommands, SemicolonsOfNameAndPlaceBecomeColons) {
  ExpectTurnedOnStore(u"Иванов;Пётр", u"Москва;Центр", u"Иванов:Пётр", u"Москва:Центр",
                      u';');
}

TEST_F(QFViewCommands, DoubleQuotesOfNameAndPlaceBecomeApostrophes) {
  // The place mixes both kinds: its quotes become apostrophes and its semicolon a colon in the
  // same store.
  ExpectTurnedOnStore(u"Мария \"Маша\" Петрова", u"Совхоз \"Заря\";Север",
                      u"Мария 'Маша' Петрова", u"Совхоз 'Заря':Север", u'"');
}

TEST_F(QFViewCommands, TheStoredRecordCarriesChartMarksAndTheTextsItOwns) {
  struct Case {
    bool manual, ownLayout, closing;
  };
  // Covers each text the record may own, alone and together, and both ways of storing: with the
  // view closing and with it staying open.
  const Case kCases[] = {{false, false, true},
                         {true, false, false},
                         {false, true, true},
                         {true, true, false},
                         {true, true, true}};
  int n = 0;
  for (const Case& c : kCases) {
    // n grows after its use, so during the first case it is 1: the count expected in the base,
    // with the stored record at n - 1.
    const std::u16string name = u"Запись " + std::u16string(1, char16_t(u'А' + n++));
    CChart& chart = Named(name);
    chart.LocalMoment = Moment(1971, 2, 3, 4, 5);
    chart.Latitude = 59.95;
    chart.Longitude = 30.3;
    chart.Place = u"Петербург";
    chart.Sex = 2;
    // Gives each case other marks within 0 to 7: in the first case body 0 gets 1, body 6 gets 7
    // and body 7 gets 0.
    for (int body = 0; body < 14; ++body) chart.Planets[body].Digit = (body + n) % 8;
    // The expected texts are taken before the store, while the view still holds exactly what is to
    // be stored.
    const std::u16string marks = BodyMarksText(chart);
    const std::u16string positions = chart.EncodePositions();
    const std::u16string layout = view_->LayoutText();
    view_->SetManualPositions(c.manual);
    view_->SetOwnLayout(c.ownLayout);
    presenter_.Script({platform::IDYES});
    view_->SaveToBase(c.closing);
    EXPECT_FALSE(view_->Modified());
    // A closing store drops both flags, an ordinary one keeps them: the second case leaves manual
    // positions set, the last clears both.
    EXPECT_EQ(view_->ManualPositions(), c.manual && !c.closing);
    EXPECT_EQ(view_->OwnLayout(), c.ownLayout && !c.closing);

    const CRecordBase reread = Reread();
    ASSERT_EQ(reread.Count(), n) << n;
    const CPersonRecord& stored = reread.At(n - 1);
    EXPECT_EQ(stored.Name(reread), name);
    EXPECT_EQ(stored.Chart.LocalMoment, Moment(1971, 2, 3, 4, 5));
    EXPECT_NEAR(stored.Chart.Latitude, 59.95, 1e-6);
    EXPECT_NEAR(stored.Chart.Longitude, 30.3, 1e-6);
    EXPECT_EQ(stored.Chart.Place, u"Петербург");
    EXPECT_EQ(stored.Chart.Sex, 2);
    EXPECT_EQ(stored.Text3, marks);
    // Positions and layout are written only when the record owns them; otherwise the text is
    // empty, even though the view could supply one.
    EXPECT_EQ(stored.Text1, c.manual ? positions : u"");
    EXPECT_EQ(stored.Text2, c.ownLayout ? layout : u"");
  }
}

TEST_F(QFViewCommands, AnAppendedRecordJoinsEveryNameBox) {
  Add(u"Анна");
  Add(u"Борис");
  QWidget otherHost;
  auto* other = new CQFView;  // owned by otherHost
  other->Create(&otherHost);
  auto* otherCombo = other->findChild<QComboBox*>(QStringLiteral("1002"));
  view_->FillRecordCombo();
  other->FillRecordCombo();
  // An appended record reaches the name boxes of the listed views, so both views are registered.
  AddOpenView(view_);
  AddOpenView(other);
  ASSERT_EQ(otherCombo->count(), 2);

  Named(u"Вера");
  presenter_.Script({platform::IDNO});
  view_->SaveToBase(false);
  EXPECT_EQ(base_.Count(), 2);
  EXPECT_EQ(combo_->count(), 2);
  // Refusing also settles the change: the record counts as unmodified, which is why it is set up
  // again before the next store.
  EXPECT_FALSE(view_->Modified());

  Named(u"Вера");
  presenter_.Script({platform::IDYES});
  view_->SaveToBase(false);
  ASSERT_EQ(base_.Count(), 3);
  ASSERT_EQ(combo_->count(), 3);
  EXPECT_EQ(combo_->itemText(2), QStringLiteral("Вера"));
  EXPECT_EQ(combo_->itemData(2).toInt(), 2);
  EXPECT_EQ(otherCombo->count(), 3);
  EXPECT_EQ(otherCombo->itemData(2).toInt(), 2);

  // A replaced record is asked about as changed and adds no item.
  Named(u"Анна");
  // Forgets the two earlier questions, so the next one is the first in the list.
  presenter_.Clear();
  presenter_.Script({platform::IDYES});
  view_->SaveToBase(false);
  ASSERT_EQ(presenter_.Asked().size(), 1u);
  EXPECT_EQ(presenter_.Asked()[0].text, u"Запись \"Анна\" была изменена.\nСохранить изменения?");
  EXPECT_EQ(base_.Count(), 3);
  EXPECT_EQ(combo_->count(), 3);
  EXPECT_EQ(otherCombo->count(), 3);
  // The second view dies with its host at the end of this test, before TearDown, so it has to
  // leave the list here.
  RemoveOpenView(other);
}

TEST_F(QFViewCommands, TheNameBoxListsTheNamesInTheRussianOrderAndOpensTheChosenOne) {
  // Stored out of order and in mixed case. By plain character codes Ё would come first and the
  // lower-case анна last; the box must list анна first and Ё right after Е.
  const std::vector<std::u16string> stored{u"Яков", u"Борис", u"анна", u"Ёлка", u"Ева"};
  for (size_t i = 0; i < stored.size(); ++i) {
    // The year tells the records apart: record 3 is of 1953.
    Add(stored[i], kFormulaOwnership, {}, {}, {}, Moment(1950 + int(i), 3, 4, 5, 6));
  }
  view_->FillRecordCombo();
  EXPECT_EQ(Listed(), (std::vector<QString>{QStringLiteral("анна"), QStringLiteral("Борис"),
                                            QStringLiteral("Ева"), QStringLiteral("Ёлка"),
                                            QStringLiteral("Яков")}));
  // The list can only become visible when the host window is shown.
  host_.show();
  for (const int record : {0, 1, 2, 3, 4}) {
    // Opened with the mouse, the record's row reached with the keys and taken with Enter.
    QTest::mouseClick(combo_, Qt::LeftButton, {}, QPoint(combo_->width() - 6, 8));
    QAbstractItemView* list = combo_->view();
    ASSERT_TRUE(list->isVisible());
    QTest::keyClick(list, Qt::Key_Home);
    // Starting from the top row, one key press per row: record 0, Яков, is item 4 and needs four.
    for (int row = 0; row < combo_->findData(record); ++row) QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(view_->Document().Chart.Name, stored[size_t(record)]);
    EXPECT_EQ(view_->Document().Chart.LocalMoment, Moment(1950 + record, 3, 4, 5, 6));
    // This is the index in the base, not the row in the box.
    EXPECT_EQ(view_->SelectedRecordIndex(), record);
  }

  // A stored record joins the box at its place.
  Named(u"Вера");
  presenter_.Script({platform::IDYES});
  view_->SaveToBase(false);
  ASSERT_EQ(base_.Count(), 6);
  const int item = combo_->findText(QStringLiteral("Вера"));
  // After анна and Борис comes item 2, while its data is 5, the index of the sixth record.
  EXPECT_EQ(item, 2);
  EXPECT_EQ(combo_->itemData(item).toInt(), 5);
  view_->FillRecordCombo();
  EXPECT_EQ(combo_->currentIndex(), 2);
  EXPECT_EQ(view_->SelectedRecordIndex(), 5);
}

TEST_F(QFViewCommands, OnlyAnOwnershipRecordIsStoredButTheBaseIsWrittenEitherWay) {
  Add(u"Анна");
  // Marks the base as changed, so that the save has something to write although the view's record
  // is not stored.
  base_.SetModified(true);
  CChart& chart = Named(u"Септенер");
  // Overrides the ownership type that Named sets.
  chart.Type = kFormulaSeptener;
  view_->SetManualPositions(true);
  view_->SaveToBase(true);
  EXPECT_TRUE(presenter_.Asked().empty());
  EXPECT_EQ(base_.Count(), 1);
  // The closing save clears the flags even for a record it does not store.
  EXPECT_FALSE(view_->Modified());
  EXPECT_FALSE(view_->ManualPositions());
  EXPECT_EQ(startuptest::NamesOf(Reread()), std::vector<std::u16string>{u"Анна"});
}

// A stored person's name typed into a new window and stored: while the question is open the
// name box's Enter reaches the view, which must not load the stored record into the window. Yes
// stores what the window showed; No keeps the stored record; the window shows what it showed.
TEST_F(QFViewCommands, TheNameBoxWaitsWhileTheStoreQuestionIsOpen) {
  for (const int answer : {platform::IDYES, platform::IDNO}) {
    SCOPED_TRACE(answer);
    base_.Clear();
    Add(u"Анна");
    view_->FillRecordCombo();
    CChart& chart = Named(u"Анна");
    chart.LocalMoment = Moment(2026, 12, 17, 3, 30);
    chart.Place.clear();
    // A copy made before the question, so a record loaded meanwhile cannot change the expected
    // value.
    const CDateTime shown = chart.LocalMoment;
    presenter_.Clear();
    presenter_.Script({answer});
    // Runs while the question is open and does what a user could do in the name box: type the
    // stored name and press Enter.
    presenter_.OnShow([this](const testsupport::AskedBox&) {
      combo_->lineEdit()->setText(QStringLiteral("Анна"));
      QTest::keyClick(combo_->lineEdit(), Qt::Key_Return);
    });
    view_->SaveToBase(false);
    // Removes the callback, so it cannot run for a later question.
    presenter_.OnShow({});
    ASSERT_EQ(presenter_.Asked().size(), 1u);
    EXPECT_EQ(presenter_.Asked()[0].text, u"Запись \"Анна\" была изменена.\nСохранить изменения?");
    ASSERT_EQ(base_.Count(), 1);
    const CChart& stored = base_.At(0).Chart;
    if (answer == platform::IDYES) {
      EXPECT_EQ(stored.LocalMoment.ToOleDate(), shown.ToOleDate());
      EXPECT_EQ(stored.Place, u"");
    } else {
      // The moment and place that Add gives by default, so the stored record is untouched.
      EXPECT_EQ(stored.LocalMoment.ToOleDate(), Moment(1984, 6, 7, 8, 9).ToOleDate());
      EXPECT_EQ(stored.Place, u"Пермь");
    }
    EXPECT_EQ(view_->Document().Chart.LocalMoment.ToOleDate(), shown.ToOleDate());
    EXPECT_EQ(view_->Document().Chart.Place, u"");
  }
}

TEST_F(QFViewCommands, ChoosingARecordStoresTheLeftOneAndShowsTheChosen) {
  CChart source;
  // Marks run from 7 for body 0 down to 0 for body 7, then start again at 7 for body 8.
  for (int body = 0; body < 14; ++body) source.Planets[body].Digit = 7 - body % 8;
  const std::u16string marks = BodyMarksText(source);
  const std::u16string positions = view_->Document().Chart.EncodePositions();
  std::u16string layout = view_->LayoutText();
  layout.replace(2, 2, u"11");  // another left edge of the formula block
  const int chosen =
      Add(u"Галина", kFormulaOwnership, marks, positions, layout, Moment(1962, 11, 12, 13, 14));
  view_->FillRecordCombo();
  Named(u"Оставленная");
  view_->SetOwnLayout(false);
  presenter_.Script({platform::IDYES});
  // Choosing does two things in order: the record being left is offered for storing, then the
  // chosen one is loaded.
  ChooseRecord(chosen);

  ASSERT_EQ(presenter_.Asked().size(), 1u);
  EXPECT_EQ(presenter_.Asked()[0].text, NewRecordPrompt(u"Оставленная"));
  ASSERT_EQ(base_.Count(), 2);
  // The left record is appended after Галина, at index 1; the chosen one is still found although
  // the base grew in between.
  EXPECT_EQ(base_.At(1).Name(base_), u"Оставленная");
  const CChart& chart = view_->Document().Chart;
  EXPECT_EQ(view_->DateControl().Date(), Moment(1962, 11, 12, 13, 14));
  EXPECT_EQ(chart.LocalMoment, Moment(1962, 11, 12, 13, 14));
  EXPECT_EQ(chart.Name, u"Галина");
  EXPECT_EQ(chart.Place, u"Пермь");
  EXPECT_EQ(chart.Latitude, 58.0);
  EXPECT_EQ(combo_->currentText(), QStringLiteral("Галина"));
  EXPECT_EQ(MarksOf(chart), MarksOf(source));
  EXPECT_EQ(view_->LayoutText(), layout);
  // Own layout and manual positions follow from the chosen record having a layout and a positions
  // text; loading is no change, so the record stays unmodified.
  EXPECT_TRUE(view_->OwnLayout());
  EXPECT_FALSE(view_->Modified());
  EXPECT_TRUE(view_->ManualPositions());
}

TEST_F(QFViewCommands, MarksAndTextsOfTheChosenRecordFollowItsType) {
  const std::u16string marks = u"1234567";
  const int septener = Add(u"Септенер", kFormulaSeptener, marks);
  const int unmarked = Add(u"Без меток");
  view_->FillRecordCombo();
  for (int index : {septener, unmarked}) {
    // Marks of 3 and both flags are left over on purpose: they must go both for a type whose marks
    // text is ignored and for a record without marks.
    for (int body = 0; body < 14; ++body) view_->Document().Chart.Planets[body].Digit = 3;
    view_->SetManualPositions(true);
    view_->SetOwnLayout(true);
    ChooseRecord(index);
    EXPECT_EQ(MarksOf(view_->Document().Chart), (std::array<int, 14>{})) << index;
    EXPECT_FALSE(view_->ManualPositions());
    EXPECT_FALSE(view_->OwnLayout());
  }
  // An unmodified record is left without a question; a refused one is not stored.
  EXPECT_TRUE(presenter_.Asked().empty());
  Named(u"Отказ");
  presenter_.Script({platform::IDNO});
  ChooseRecord(septener);
  EXPECT_EQ(presenter_.Asked().size(), 1u);
  EXPECT_EQ(base_.Count(), 2);
  // A refusal does not cancel the choice: the chosen record is still shown.
  EXPECT_EQ(view_->Document().Chart.Name, u"Септенер");
}

TEST_F(QFViewCommands, AChosenRecordWithABadLayoutTextTakesTheStoredLayout) {
  const std::u16string stored = view_->LayoutText();
  // Cut to its first 25 characters, the layout text is incomplete and must not be applied.
  const int chosen = Add(u"Кривой макет", kFormulaOwnership, {}, {}, stored.substr(0, 25));
  view_->FillRecordCombo();
  std::u16string own = stored;
  own.replace(2, 2, u"11");
  // The view first gets a layout different from the stored one; otherwise the last check would
  // pass even if nothing were restored.
  ASSERT_TRUE(view_->ApplyLayoutText(own));
  ChooseRecord(chosen);
  EXPECT_FALSE(view_->OwnLayout());
  EXPECT_EQ(view_->LayoutText(), stored);
}

TEST_F(QFViewCommands, AStoreRequestedDuringThePromptWaitsForTheFirst) {
  Named(u"Первый");
  bool nested = false;
  presenter_.OnShow([&](const testsupport::AskedBox&) {
    // Keeps the callback from calling itself without end if the inner save did ask a question.
    if (nested) return;
    nested = true;
    view_->SaveToBase(true);  // as closing the frame during the question would
  });
  presenter_.Script({platform::IDYES});
  view_->SaveToBase(false);
  // The inner save returns without asking or storing, so one question and one record remain.
  EXPECT_EQ(presenter_.Asked().size(), 1u);
  EXPECT_EQ(base_.Count(), 1);
  EXPECT_FALSE(view_->Modified());
}

TEST_F(QFViewCommands, ANameWithoutARecordChoosesNothing) {
  Add(u"Анна");
  view_->FillRecordCombo();
  // The item has no data. An empty QVariant converts to 0, the index of Анна, so the view has to
  // tell a missing index from a real one.
  combo_->addItem(QStringLiteral("Из файла"));  // as a pending record's name is shown
  Named(u"Из файла");
  Choose(1);
  EXPECT_TRUE(presenter_.Asked().empty());
  EXPECT_EQ(view_->Document().Chart.Name, u"Из файла");
  EXPECT_TRUE(view_->Modified());
}

TEST_F(QFViewCommands, InPageLayoutModeTheChosenRecordIsLaidOutAgain) {
  const int chosen = Add(u"Дарья");
  view_->FillRecordCombo();
  view_->findChild<QTabBar*>(QStringLiteral("1006"))->setCurrentIndex(CQFView::kPageLayoutMode);
  ASSERT_EQ(view_->Mode(), CQFView::kPageLayoutMode);
  const QRect laidOut = view_->FormulaWindow().geometry();
  // Spoils the geometry, so that only a new layout pass can bring back the rectangle kept above.
  view_->FormulaWindow().setGeometry(1, 1, 5, 5);
  ChooseRecord(chosen);
  EXPECT_EQ(view_->FormulaWindow().geometry(), laidOut);
}

TEST_F(QFViewCommands, TheDaySpinnerMovesTheDateBackByItsDelta) {
  view_->Document().Chart.LocalMoment = Moment(2000, 3, 1, 12, 0);
  // The delta is subtracted: 1 March less 3 days is 27 February, as 2000 is a leap year. The -2
  // below then moves forward to 29 February.
  view_->OnDaySpin(3);
  EXPECT_EQ(view_->Document().Chart.LocalMoment, Moment(2000, 2, 27, 12, 0));
  EXPECT_EQ(view_->DateControl().Date(), Moment(2000, 2, 27, 12, 0));
  EXPECT_TRUE(view_->Modified());
  view_->OnDaySpin(-2);
  EXPECT_EQ(view_->DateControl().Date(), Moment(2000, 2, 29, 12, 0));
}

TEST_F(QFViewCommands, TheFormulaSpinnerStepsOutOfTheCurrentSkyState) {
  auto* step = view_->findChild<UpDownControl*>(QStringLiteral("32820"));
  ASSERT_NE(step, nullptr);
  struct Case {
    bool fullCalc;
    QToolButton* button;
    CDateTime expected;
  };
  const CDateTime before = Moment(1999, 9, 9, 9, 9);
  // A step lands two minutes outside the current formula: its start, 1 February 00:01, gives 31
  // January 23:59, and its end, 6 February 00:00, gives 00:02. Without the full calculation the
  // buttons change nothing.
  const Case kCases[] = {
      {true, step->DownButton(), Moment(1990, 1, 31, 23, 59)},  // previous formula
      {true, step->UpButton(), Moment(1990, 2, 6, 0, 2)},       // next formula
      {false, step->DownButton(), before},
      {false, step->UpButton(), before},
  };
  for (const Case& c : kCases) {
    Settings().fullCalc = c.fullCalc;
    CChart& chart = view_->Document().Chart;
    // Each case starts from the same moment, in both the chart and the date control, since the
    // case before may have moved them.
    chart.LocalMoment = before;
    view_->DateControl().SetDate(before);
    chart.FormulaStart = Moment(1990, 2, 1, 0, 1);
    chart.FormulaEnd = Moment(1990, 2, 6, 0, 0);
    view_->SetModified(false);
    c.button->click();
    EXPECT_EQ(chart.LocalMoment, c.expected);
    EXPECT_EQ(view_->DateControl().Date(), c.expected);
    EXPECT_EQ(view_->Modified(), c.fullCalc);
  }
}

TEST_F(QFViewCommands, DestroyingTheViewStoresItsRecordAndLeavesTheList) {
  AddOpenView(view_);
  Named(u"Уходящая");
  view_->SetOwnLayout(true);
  presenter_.Script({platform::IDYES});
  view_->OnDestroy();
  EXPECT_EQ(FindOpenView(view_), -1);
  // The record is stored as on closing, so the own layout flag is dropped.
  EXPECT_FALSE(view_->OwnLayout());
  EXPECT_EQ(startuptest::NamesOf(Reread()), std::vector<std::u16string>{u"Уходящая"});
  // Modified again, so that a second store would ask another question and show up in the count.
  view_->SetModified(true);
  view_->OnDestroy();  // once only
  EXPECT_EQ(presenter_.Asked().size(), 1u);
}

// Answers the next planet menu: keeps the id of the checked mark and picks the mark `mark`, or
// closes the menu for -1.
class MenuAnswer {
 public:
  // Must be created before the menu opens: the menu blocks its caller, and the zero timer fires
  // only inside the menu's own event loop. The handler keeps a reference to the frame and a
  // pointer to this object, so both must live until then.
  MenuAnswer(CMainFrame& frame, int mark) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this, &frame, mark] {
      QMenu* menu = frame.PlanetMenu();
      shown = menu->isVisible();
      // The mark commands have consecutive ids, so the loop covers them all; checked stays 0 if
      // none is ticked.
      for (int id = kCmdMarkNone; id <= kCmdMarkMinusPlus; ++id) {
        if (frame.Action(id)->isChecked()) checked = id;
      }
      if (mark < 0) {
        menu->close();
        return;
      }
      // Making the action current and sending Return picks it as the keyboard would, which also
      // closes the menu and lets the blocked call return.
      menu->setActiveAction(frame.Action(kCmdMarkNone + mark));
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(menu, &press);
    });
    timer_.start(0);
  }
  bool shown = false;
  int checked = 0;

 private:
  QTimer timer_;  // fires in the menu's loop; stopped with the answer
};

// The upper left quarter of `button` drawn at `side` pixels.
QImage Corner(CBtPlanetQF& button, int side) {
  // Twice the button's size leaves room around it. At 28 pixels the image is 56 wide and the part
  // from 14 to 28 is kept.
  QImage image(2 * side, 2 * side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  button.SetSize(side);
  button.Draw(painter, side, side);
  painter.end();
  return image.copy(side / 2, side / 2, side / 2, side / 2);
}

TEST_F(QFViewCommands, ARightClickOnAPlanetButtonOpensThePlanetMenu) {
  CChart& chart = view_->Document().Chart;
  chart.Planets[kMars].Digit = 3;
  CBtPlanetQF& button = view_->FormulaWindow().Button(kMars);
  // Taken before the menu, for comparison with the look after the choice.
  const QImage plain = Corner(button, 28);
  // Cleared first, so that only the mark chosen in the menu can set it.
  frame_->SetRecordListChanged(false);
  {
    MenuAnswer answer(*frame_, 5);
    testsupport::SendMouse(button, QEvent::MouseButtonRelease, QPointF(4, 5), Qt::RightButton);
    EXPECT_TRUE(answer.shown);
    // The menu opens with the body's present mark, 3, ticked.
    EXPECT_EQ(answer.checked, kCmdMarkNone + 3);
  }
  EXPECT_EQ(view_->MenuPlanet(), kMars);
  EXPECT_EQ(view_->MenuPoint(), button.mapToGlobal(QPoint(4, 5)));
  EXPECT_EQ(chart.Planets[kMars].Digit, 5);
  EXPECT_EQ(button.Face().ExtraMark, 5);
  // The body has a button in both windows, and a mark chosen through either must show on both.
  EXPECT_EQ(view_->Cosmogram().Button(kMars).Face().ExtraMark, 5);
  EXPECT_TRUE(view_->Modified());
  EXPECT_TRUE(view_->ManualPositions());
  EXPECT_TRUE(frame_->RecordListChanged());
  EXPECT_NE(Corner(button, 28), plain);  // the mark glyph shows at 28 pixels

  // A button of the cosmogram reaches the same menu.
  CBtPlanetQF& moon = view_->Cosmogram().Button(kMoon);
  {
    MenuAnswer answer(*frame_, 2);
    testsupport::SendMouse(moon, QEvent::MouseButtonRelease, QPointF(3, 3), Qt::RightButton);
    // The Moon has no mark yet; the tick must follow the clicked body and not stay on the mark
    // just given to Mars.
    EXPECT_EQ(answer.checked, kCmdMarkNone);
  }
  EXPECT_EQ(view_->MenuPlanet(), kMoon);
  EXPECT_EQ(chart.Planets[kMoon].Digit, 2);
  EXPECT_EQ(moon.Face().ExtraMark, 2);
  EXPECT_EQ(view_->FormulaWindow().Button(kMoon).Face().ExtraMark, 2);
}

TEST_F(QFViewCommands, AClosedMenuOrBody127ChangesNoMark) {
  view_->Document().Chart.Planets[kVenus].Digit = 1;
  {
    MenuAnswer answer(*frame_, -1);
    view_->OnItemMenu(QPoint(40, 50), kVenus);
    EXPECT_TRUE(answer.shown);
    EXPECT_EQ(answer.checked, kCmdMarkNone + 1);
  }
  // Closing the menu leaves the old mark and does not count as a change.
  EXPECT_EQ(view_->Document().Chart.Planets[kVenus].Digit, 1);
  EXPECT_FALSE(view_->Modified());

  view_->OnItemMenu(CQFView::kNoMenuPlanet);  // no menu: the information window
  EXPECT_EQ(view_->MenuPlanet(), CQFView::kNoMenuPlanet);
  EXPECT_EQ(view_->MenuPoint(), QPoint(0, 50));
  EXPECT_FALSE(frame_->PlanetMenu()->isVisible());
  view_->OnPlanetChoice(kCmdMarkStar);  // no body remembered
  EXPECT_FALSE(view_->Modified());
  frame_->Dispatch(kCmdMarkStar);  // the frame leaves the marks to the view
  EXPECT_FALSE(view_->Modified());
}

TEST_F(QFViewCommands, TheRecordIsExportedAsOneZetLine) {
  CChart& chart = Named(u"Экспорт");
  chart.Planets[kSun].Digit = 4;
  view_->SetManualPositions(true);
  const fs::path path = folder_ / "line.zbs";
  ASSERT_TRUE(view_->ExportRecordLine(U16(path)));
  // Exporting is not storing: the record still waits to be saved.
  EXPECT_TRUE(view_->Modified());
  CRecordBase reread;
  ASSERT_TRUE(ImportZetBase(reread, U16(path), u"", false));
  ASSERT_EQ(reread.Count(), 1);
  EXPECT_EQ(reread.At(0).Name(reread), u"Экспорт");
  EXPECT_EQ(reread.At(0).Text3, BodyMarksText(chart));
  EXPECT_EQ(reread.At(0).Text1, chart.EncodePositions());
  // Only the manual positions were set as the record's own, so the layout text stays empty.
  EXPECT_EQ(reread.At(0).Text2, u"");
  // The export reports failure through its result, here for a folder that does not exist and below
  // for a missing global base.
  EXPECT_FALSE(view_->ExportRecordLine(U16(folder_ / "missing" / "line.zbs")));
  CRecordBase::SetGlobal(nullptr);
  EXPECT_FALSE(view_->ExportRecordLine(U16(folder_ / "other.zbs")));
}

}  // namespace
