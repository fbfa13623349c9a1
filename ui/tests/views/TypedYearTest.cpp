// A year being typed in a record window's date control: every command that reads the record
// takes it first, so that the chart, the window title and the stored history agree.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <string>
#include <vector>

#include "astro/records/CPersonRecord.h"
#include "astro/records/CRecordBase.h"
#include "astro/records/ZetBase.h"
#include "platform/Utf.h"
#include "tests/support/ScriptedPresenter.h"
#include "ui/app/CMainFrame.h"
#include "ui/app/CommandTable.h"
#include "ui/app/Menus.h"
#include "ui/blocks/CCalendar.h"
#include "ui/tests/FrameFixture.h"
#include "ui/views/CQFView.h"
#include "ui/views/OpenViews.h"

namespace {

using namespace startuptest;

// The time is noon exactly, so the moments the tests build differ only in year, month and day.
CDateTime Moment(int year, int month, int day) {
  CDateTime moment(0);
  moment.Set(year, month, day, 12, 0, 0, true, true);
  return moment;
}

int YearOf(const CDateTime& moment) { return moment.GetParts().year; }

class TypedYearTest : public FrameTest {
 protected:
  // The frame must be the active window, since TypeYear expects the clicked field to take the
  // keyboard focus. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    FrameTest::SetUp();
    MakeFrame();
    QApplication::setActiveWindow(frame_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
  }

  // The current view, named `name` and showing `moment`, modified.
  CQFView& Shown(std::u16string_view name, const CDateTime& moment) {
    // Needs a current view: the pointer is dereferenced unchecked. The modified flag is set last,
    // so it stands whatever the date notification did to it.
    CQFView& view = *CurrentView();
    view.DateControl().SetDateNotify(moment);
    view.Document().Chart.Name = std::u16string(name);
    view.SetModified(true);
    return view;
  }

  // Clicks the year field of `view` and types `digits` as the keyboard sends them.
  static QLineEdit* TypeYear(CQFView& view, const char* digits) {
    QLineEdit* year = view.DateControl().FieldEdit(CCalendar::kYear);
    QTest::mouseClick(year, Qt::LeftButton);
    EXPECT_TRUE(year->hasFocus());
    // The digits are expected to replace the year shown, not to join it: over 1975, typing 862
    // leaves 862 alone in the field. Nothing leaves the field here, so the caller's command meets
    // an unfinished entry.
    QTest::keyClicks(year, QString::fromLatin1(digits));
    EXPECT_EQ(year->text(), QString::fromLatin1(digits));
    return year;
  }

  static QString Title(CQFView& view) { return view.parentWidget()->windowTitle(); }

  // The record history as the base reader finds it in its file.
  static CRecordBase History() {
    // A fresh base is filled from disk, so the caller sees what was written and not what history_
    // holds in memory. The check is an EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    CRecordBase reread;
    EXPECT_TRUE(ImportZetBase(reread, U16(LocalFolder() / "CHist.ini"), u"", false));
    return reread;
  }

  testsupport::ScriptedPresenter presenter_;
};

TEST_F(TypedYearTest, CtrlSStoresTheYearBeingTypedAndTheChartAndTitleShowIt) {
  const struct {
    int stored;  // the year the history holds before, 0 none
    int start;
    const char* typed;
    int year;
    const char* title;
  } cases[] = {
      {0, 1975, "862", 862, "2 января 862 г."},
      {999, 999, "33", 33, "2 января 33 г."},
      // A year 0 is the year 1 of the era shown.
      {0, 1975, "0", 1, "2 января 1 г."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each row starts from an empty history, which lets the count of 1 below prove that one record
    // was stored.
    history_.Clear();
    const std::u16string name = u"Лидия " + platform::Utf8ToUtf16(c.typed);
    // The earlier record has the name and date the view will show. After the save the count is
    // still 1 and its year is 33, so the record of 999 was replaced and not joined by a second.
    if (c.stored != 0) {
      CPersonRecord record;
      record.Chart.LocalMoment = Moment(c.stored, 1, 2);
      record.SetName(name, history_);
      history_.StoreRecord(history_, false, false, true, record);
    }
    CQFView& view = Shown(name, Moment(c.start, 1, 2));
    QLineEdit* year = TypeYear(view, c.typed);
    // The presenter lives through all rows; without clearing, its list of questions would grow and
    // the check for exactly one would fail from the second row on.
    presenter_.Clear();
    presenter_.Script({platform::IDYES});
    // The key goes to the year field itself, so the command arrives while the typed digits still
    // have the focus.
    QTest::keyClick(year, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(presenter_.Asked().size(), 1u);
    EXPECT_EQ(YearOf(view.DateControl().Date()), c.year);
    EXPECT_EQ(YearOf(view.Document().Chart.LocalMoment), c.year);
    EXPECT_TRUE(view.Document().Chart.LocalMoment.IsAD());
    EXPECT_TRUE(Title(view).contains(QString::fromUtf8(c.title))) << Title(view).toStdString();
    ASSERT_EQ(history_.Count(), 1);
    EXPECT_EQ(YearOf(history_.At(0).Chart.LocalMoment), c.year);
    const CRecordBase reread = History();
    ASSERT_EQ(reread.Count(), 1);
    EXPECT_EQ(YearOf(reread.At(0).Chart.LocalMoment), c.year);
    EXPECT_FALSE(view.Modified());
  }
}

TEST_F(TypedYearTest, CtrlF4StoresTheYearBeingTyped) {
  // A second window is opened so that closing one leaves a count of 1.
  frame_->OnNewRecord();
  QApplication::processEvents();
  ASSERT_EQ(OpenViewCount(), 2);
  CQFView& view = Shown(u"Глеб", Moment(1990, 5, 6));
  QLineEdit* year = TypeYear(view, "147");
  presenter_.Script({platform::IDYES});
  QTest::keyClick(year, Qt::Key_F4, Qt::ControlModifier);
  // After the close the view is no longer among the open ones, so the checks use the count, the
  // presenter and the file, and not `view`.
  QApplication::processEvents();
  EXPECT_EQ(OpenViewCount(), 1);
  ASSERT_EQ(presenter_.Asked().size(), 1u);
  const CRecordBase reread = History();
  ASSERT_EQ(reread.Count(), 1);
  EXPECT_EQ(YearOf(reread.At(0).Chart.LocalMoment), 147);
}

TEST_F(TypedYearTest, TheFormulaTypeAndOtherCommandsSeeTheYearBeingTyped) {
  CQFView& view = Shown(u"Вера", Moment(2001, 3, 4));
  TypeYear(view, "181");
  frame_->Action(kCmdTypeSeptener)->trigger();
  EXPECT_EQ(YearOf(view.Document().Chart.LocalMoment), 181);
  EXPECT_TRUE(Title(view).contains(QStringLiteral("4 марта 181 г.")))
      << Title(view).toStdString();
  // A command that changes nothing of the record takes the year too.
  TypeYear(view, "77");
  frame_->Action(kCmdTypeOwnership)->trigger();
  EXPECT_EQ(YearOf(view.Document().Chart.LocalMoment), 77);
  EXPECT_EQ(YearOf(view.DateControl().Date()), 77);
}

TEST_F(TypedYearTest, TheWindowListShowsTheYearBeingTyped) {
  CQFView& view = Shown(u"Ирина", Moment(1960, 8, 9));
  TypeYear(view, "170");
  QMenu& menu = *frame_->Menus(MenuSet::kRecord)[kRecordWindowMenu];
  // The list is read after the menu has popped up, and the last check shows that opening it also
  // put the typed year into the document.
  menu.popup(frame_->mapToGlobal(QPoint(20, 20)));
  QApplication::processEvents();
  bool listed = false;
  for (const QAction* action : menu.actions()) {
    if (action->text().contains(QStringLiteral("9 августа 170 г."))) listed = true;
  }
  menu.hide();
  EXPECT_TRUE(listed);
  EXPECT_EQ(YearOf(view.Document().Chart.LocalMoment), 170);
}

TEST_F(TypedYearTest, ADateChangedWhileTheStoreQuestionIsOpenIsShownAfterIt) {
  CQFView& view = Shown(u"Олег", Moment(1980, 1, 2));
  QLineEdit* day = view.DateControl().FieldEdit(CCalendar::kDay);
  presenter_.Script({platform::IDYES});
  // The hook runs while the question is on screen and changes the day from 2 to 15. The stored
  // record keeps day 2, while the control, document and title move on to 15, so the view must stay
  // modified.
  presenter_.OnShow([day](const testsupport::AskedBox&) {
    day->selectAll();
    QTest::keyClicks(day, QStringLiteral("15"));
  });
  frame_->Action(kCmdSaveRecord)->trigger();
  // The hook is removed once the question has been answered, so no later box types into the day
  // field.
  presenter_.OnShow({});
  ASSERT_EQ(presenter_.Asked().size(), 1u);
  ASSERT_EQ(history_.Count(), 1);
  EXPECT_EQ(history_.At(0).Chart.LocalMoment.GetParts().day, 2);
  EXPECT_EQ(view.DateControl().Date().GetParts().day, 15);
  EXPECT_EQ(view.Document().Chart.LocalMoment.GetParts().day, 15);
  EXPECT_TRUE(Title(view).contains(QStringLiteral("15 января 1980 г.")))
      << Title(view).toStdString();
  EXPECT_TRUE(view.Modified());
}

}  // namespace
