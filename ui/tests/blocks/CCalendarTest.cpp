// The date control: layout by the digit width, typing, keys, the spin, the era box, change
// changes, and the drop-down calendar with its commands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <string>
#include <vector>

#include "platform/ScreenDpi.h"
#include "ui/blocks/CCalendar.h"
#include "ui/blocks/CCalendarPopup.h"
#include "ui/blocks/UpDownControl.h"
#include "ui/tests/support/UiHarness.h"

namespace {

// The year is counted within its era, so 1 BC is Date(1, month, day, false). With the defaults
// left alone the value is midnight AD.
CDateTime Date(int year, int month, int day, bool ad = true, int hour = 0, int minute = 0,
               int second = 0) {
  CDateTime value(0);
  value.Set(year, month, day, hour, minute, second, ad, true);
  return value;
}

// Puts date, time and era in one string, so a single comparison covers all seven parts. Only BC
// gets a suffix: Date(44, 3, 15, false) reads "15.03.0044 00:00:00 BC". The first ten characters
// are the date alone.
std::string Text(const CDateTime& date) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  bool ad = true;
  date.Get(year, month, day, hour, minute, second, ad);
  return QString::asprintf("%02d.%02d.%04d %02d:%02d:%02d%s", day, month, year, hour, minute,
                           second, ad ? "" : " BC")
      .toStdString();
}

// A date control shown in an active window, with a recorder of its change changes.
class DateControl : public testing::Test {
 protected:
  void SetUp() override {
    host.resize(400, 120);
    calendar.Create(&host);
    calendar.move(10, 10);
    host.show();
    QApplication::setActiveWindow(&host);
    // Without an active window no field would report hasFocus(), and the keys sent to
    // QApplication::focusWidget() would have no target, so the set-up stops here if activation
    // fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    calendar.SetDate(Date(2000, 2, 15, true, 10, 20, 30));
    // Connected last, so the recorder holds nothing from the set-up itself and a test can compare
    // `changes` with what its own steps raised.
    QObject::connect(&calendar, &CCalendar::DateChanged, [this](int id) { changes.push_back(id); });
  }

  QLineEdit* Field(int field) { return calendar.FieldEdit(field); }
  // Selecting the whole text matters as much as the focus: the first digit typed then replaces the
  // old value instead of being added to it.
  void Focus(int field) {
    Field(field)->setFocus();
    Field(field)->selectAll();
  }
  // Gives -1 when the focus is outside the six fields, so a failed focus check prints which field
  // held it, or that none did.
  int Focused() {
    for (int field = 0; field < CCalendar::kFieldCount; ++field) {
      if (Field(field)->hasFocus()) return field;
    }
    return -1;
  }
  // The key goes to the given field whether or not that field has the focus. TypeKeys() is the one
  // that follows the focus as it moves.
  void Key(int field, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Field(field), key, modifiers);
  }
  // Clicks a cell of the open calendar's current page.
  void ClickCell(int index) {
    // Calls the popup's click handler directly, turning the flat index into row and column. On a
    // page of 7 columns index 25 is row 3, column 4. No mouse event or hit test is involved, and
    // the index must be a real one: the -1 of a failed CellIndex() names no cell.
    CCalendar::CCal& popup = calendar.Popup();
    popup.OnItemClick(CCalendar::kDayGrid, index / popup.Page().Columns,
                      index % popup.Page().Columns, false, u"");
  }
  // Finds the first cell with this text. A month page can show the same number twice, once for its
  // own month and once in grey for a neighbouring one, so the grey flag is part of the match.
  int CellIndex(std::u16string_view text, bool grey = false) {
    const CalendarPage& page = calendar.Popup().Page();
    for (size_t i = 0; i < page.Cells.size(); ++i) {
      // Cells with a raw date of 0, such as the weekday headings, are passed over, so a caption
      // can't be mistaken for something to pick.
      if (page.Cells[i].Text == text && page.Cells[i].Date.GetRaw() != 0 &&
          (page.Cells[i].TextColour == kCalendarGrey) == grey) {
        return int(i);
      }
    }
    return -1;
  }

  // The order of these members matters. They are destroyed in reverse, so the calendar goes before
  // its parent; the other way round the host would try to delete a child that was never allocated
  // on the heap.
  QWidget host;
  CCalendar calendar;
  std::vector<int> changes;
};

TEST_F(DateControl, LaysTheFieldsOutByTheDigitWidth) {
  // The unit is sixteen eights divided by 8, so about two digits wide. With 7-pixel digits it is
  // 112 / 8 = 14; the separators are then max(14 / 8, 2) = 2, the drop button 14 / 2 * 3 + 2 = 23
  // and the spin 12 pixels wide.
  const int d = calendar.DigitWidth();
  EXPECT_EQ(
      d,
      QFontMetrics(calendar.ControlFont()).horizontalAdvance(QStringLiteral("8888888888888888")) /
          8);
  EXPECT_GT(d, 6);
  const int separator = std::max(d / 8, 2);
  const int two = calendar.FieldWidth(CCalendar::kDay);
  const int four = calendar.FieldWidth(CCalendar::kYear);
  EXPECT_GT(four, two);
  // Child widgets are found by their id, kept as the object name. The two colons share one id,
  // hence the index; a missing child comes back as nullptr and is caught by the ASSERT in the
  // loop.
  auto child = [this](int id, int index = 0) {
    return calendar.findChildren<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly)
        .value(index);
  };
  // The rows must stay in left-to-right order, since the loop derives each expected x from the
  // widths before it.
  const struct {
    QWidget* widget;
    int width;
    int y;
    int height;
  } expected[] = {
      {child(CCalendar::kDropButton), d / 2 * 3 + 2, 1, 20},
      {child(CCalendar::kDayField), two, 4, 16},
      {child(CCalendar::kDotSeparator), separator, 4, 16},
      {child(CCalendar::kMonthField), two, 4, 16},
      {child(CCalendar::kSecondDotSeparator), separator, 4, 16},
      {child(CCalendar::kYearField), four, 4, 16},
      {child(CCalendar::kCommaSeparator), separator, 4, 16},
      {child(CCalendar::kHourField), two, 4, 16},
      {child(CCalendar::kColonSeparator, 0), separator, 4, 16},
      {child(CCalendar::kMinuteField), two, 4, 16},
      {child(CCalendar::kColonSeparator, 1), separator, 4, 16},
      {child(CCalendar::kSecondField), two, 4, 16},
      // Wide enough for its box and its whole caption.
      {child(CCalendar::kEraBox), std::max(2 * d, calendar.EraBox()->sizeHint().width()), 3, 16},
      {child(CCalendar::kSpin), d - 2, 1, 20},
  };
  // Starts at 1 because column 0 belongs to the border. Adding up the widths requires the controls
  // to touch without gaps, and after the last one x is the width of the whole control.
  int x = 1;
  for (const auto& e : expected) {
    ASSERT_NE(e.widget, nullptr);
    EXPECT_TRUE(e.widget->isVisible()) << e.widget->objectName().toStdString();
    EXPECT_EQ(e.widget->geometry(), QRect(x, e.y, e.width, e.height))
        << e.widget->objectName().toStdString();
    x += e.width;
  }
  EXPECT_EQ(calendar.size(), QSize(x, CCalendar::kHeight));
  EXPECT_EQ(qobject_cast<QLabel*>(child(CCalendar::kCommaSeparator))->text(), QStringLiteral(","));
  EXPECT_EQ(calendar.EraBox()->text(), QString::fromStdU16String(u"н.э."));
  // The same number is what DateChanged carries, which is why the tests expect 1000 in `changes`.
  EXPECT_EQ(calendar.objectName(), QStringLiteral("1000"));
}

// The columns of `image` holding a pixel darker than mid-grey, as [first, last]; {-1, -1}
// when there is none.
std::pair<int, int> InkColumns(const QImage& image) {
  std::pair<int, int> ink{-1, -1};
  for (int x = 0; x < image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      // One dark pixel is enough for a column to count, so the scan leaves the column at the
      // first. Columns run left to right, so `first` is set once and `second` ends at the
      // rightmost.
      if (qGray(image.pixel(x, y)) >= 128) continue;
      if (ink.first < 0) ink.first = x;
      ink.second = x;
      break;
    }
  }
  return ink;
}

// Every field shows its whole text: the ink of the field as drawn is as wide as the same text
// drawn freely in the field's font, and stays inside the field.
void ExpectWholeFields(CCalendar& calendar) {
  for (int field = 0; field < CCalendar::kFieldCount; ++field) {
    QLineEdit& edit = *calendar.FieldEdit(field);
    const QImage drawn = testsupport::GrabWidget(edit);
    // Three times the field's width, so the reference text cannot be clipped at the sides and its
    // ink shows the width really needed.
    QImage free(edit.width() * 3, edit.height(), QImage::Format_ARGB32);
    // A new QImage has undefined contents; unfilled, stray dark pixels would be counted as ink.
    free.fill(Qt::white);
    {
      // The painter lives in its own block so that it has finished with the image before
      // InkColumns() reads the pixels.
      QPainter painter(&free);
      painter.setFont(edit.font());
      painter.setPen(Qt::black);
      painter.drawText(free.rect(), Qt::AlignCenter, edit.text());
    }
    const auto [first, last] = InkColumns(drawn);
    const auto [freeFirst, freeLast] = InkColumns(free);
    const std::string name = edit.text().toStdString();
    // With no ink at all the later comparisons would mean nothing, so the helper returns here.
    // This leaves only the helper, not the calling test.
    ASSERT_GE(first, 0) << name;
    // Text cut off at a side would normally have ink in the outermost column, so at least one
    // blank column is wanted on the left and on the right.
    EXPECT_GT(first, 0) << name;
    EXPECT_LT(last, edit.width() - 1) << name;
    // Allows the drawn text to be one column narrower than the reference. If the free ink runs
    // from 30 to 47, which is 18 columns, 17 columns in the field are enough.
    EXPECT_GE(last - first + 1, freeLast - freeFirst) << name;
  }
}

TEST_F(DateControl, FieldsShowTheirWholeTextAt96And144Dpi) {
  calendar.SetDate(Date(1975, 3, 15, true, 10, 30, 0));
  ExpectWholeFields(calendar);
  calendar.SetDate(Date(2088, 8, 28, true, 20, 58, 48));
  ExpectWholeFields(calendar);
  // The reset after setting the source makes the new resolution count. Only controls created from
  // here on are built for 144 DPI, which is why a second calendar is made instead of reusing the
  // fixture's.
  platform::SetScreenDpiSource([] { return platform::ScreenDpi{144, 144}; });
  platform::ResetScreenDpi();
  CCalendar scaled;
  scaled.Create(&host);
  scaled.move(10, 40);
  scaled.SetDate(Date(1975, 3, 15, true, 10, 30, 0));
  // The factor is 144 / 96 = 1.5, and the 21 pixels of the normal height become 31.5, rounded up
  // to 32.
  EXPECT_EQ(scaled.height(), 32);
  ExpectWholeFields(scaled);
  scaled.OpenPopup();
  QCheckBox& julian = *scaled.Popup().JulianBox();
  EXPECT_GE(julian.width(), julian.sizeHint().width());
  scaled.ClosePopup();
  // The source is shared by the whole process, so it must be put back or later tests would be laid
  // out at 144 DPI. A failed ASSERT inside ExpectWholeFields() still gets here.
  platform::SetScreenDpiSource(nullptr);
  platform::ResetScreenDpi();
}

TEST_F(DateControl, FieldsTakeDigitsOnly) {
  Focus(CCalendar::kDay);
  QTest::keyClicks(Field(CCalendar::kDay), QStringLiteral("ab"));
  // The field was fully selected, so an accepted letter would have replaced the "15". That the
  // text survives shows that refused keys leave the selection alone.
  EXPECT_EQ(Field(CCalendar::kDay)->text(), QStringLiteral("15"));
  EXPECT_EQ(Text(calendar.Date()), "15.02.2000 10:20:30");
  EXPECT_TRUE(changes.empty());
  Focus(CCalendar::kYear);
  // The letter, the dash and the dot are dropped one by one, leaving 1, 9, 8, 7. The fourth digit
  // completes the year, so the value follows at once.
  QTest::keyClicks(Field(CCalendar::kYear), QStringLiteral("1x9-8.7"));
  EXPECT_EQ(Field(CCalendar::kYear)->text(), QStringLiteral("1987"));
  EXPECT_EQ(Text(calendar.Date()).substr(0, 10), "15.02.1987");
}

TEST_F(DateControl, WithoutTimeOrEraTheirControlsAreHiddenAndTheValueFollows) {
  calendar.SetDate(Date(44, 3, 15, false, 10, 20, 30));
  calendar.SetTimeShown(false);
  for (int field : {CCalendar::kHour, CCalendar::kMinute, CCalendar::kSecond}) {
    EXPECT_FALSE(Field(field)->isVisible());
  }
  // Hiding the time also sets it to midnight in the value, while date and era stay as they were.
  EXPECT_EQ(Text(calendar.Date()), "15.03.0044 00:00:00 BC");
  const int d = calendar.DigitWidth();
  // With the time hidden the era box moves up against the year field and the spin against the era
  // box, so no gap is left where the hidden fields stood.
  EXPECT_EQ(calendar.Spin()->x(), calendar.EraBox()->x() + std::max(2 * d, calendar.EraBox()->sizeHint().width()));
  EXPECT_EQ(calendar.EraBox()->x(), Field(CCalendar::kYear)->geometry().right() + 1);

  calendar.SetOptions(false);  // era hidden, time shown again
  EXPECT_TRUE(calendar.TimeShown());
  EXPECT_FALSE(calendar.EraBox()->isVisible());
  EXPECT_TRUE(Field(CCalendar::kSecond)->isVisible());
  // A control without the era box can only hold AD dates: the 44 BC set above has turned into AD,
  // and a BC date passed to SetDate() further down is turned as well.
  EXPECT_TRUE(calendar.Date().IsAD());
  EXPECT_EQ(calendar.Spin()->x(), Field(CCalendar::kSecond)->geometry().right() + 1);
  EXPECT_EQ(calendar.height(), 21);
  calendar.SetDate(Date(10, 1, 1, false));
  EXPECT_TRUE(calendar.Date().IsAD());
  EXPECT_TRUE(changes.empty());
}

TEST_F(DateControl, SetDateWritesTheFields) {
  calendar.SetDate(Date(7, 1, 2, false, 3, 4, 5));
  // SetDate() pads the fields, two digits each and four for the year, so the year 7 is shown as
  // "0007".
  const char* texts[] = {"02", "01", "0007", "03", "04", "05"};
  for (int field = 0; field < CCalendar::kFieldCount; ++field) {
    EXPECT_EQ(Field(field)->text().toStdString(), texts[field]);
  }
  EXPECT_FALSE(calendar.EraBox()->isChecked());
  // SetDate() is silent and SetDateNotify() reports. The single entry in `changes` therefore comes
  // from this call.
  calendar.SetDateNotify(Date(2000, 1, 1));
  EXPECT_TRUE(calendar.EraBox()->isChecked());
  EXPECT_EQ(changes, std::vector<int>{1000});
}

TEST_F(DateControl, TypingValidatesWritesBackAndMovesOn) {
  const struct {
    CDateTime start;
    int field;
    const char* typed;
    const char* value;
    const char* fieldText;  // nullptr: as typed
    // Checked only when true: a false here makes no claim about the selection.
    bool selected;
    int focus;
    // Counts the keys that were read, not the changes of value. "01" typed into the day gives two,
    // although the "0" has already made it the 1st and the "1" leaves it there. Writing a
    // corrected text back into the field adds none.
    int signalCount;
  } cases[] = {
      {Date(2000, 2, 15, true, 10, 20, 30), CCalendar::kDay, "31", "29.02.2000 10:20:30", "29",
       true, CCalendar::kDay, 2},
      {Date(2001, 2, 15, true, 10, 20, 30), CCalendar::kDay, "31", "28.02.2001 10:20:30", "28",
       true, CCalendar::kDay, 2},
      {Date(2001, 2, 15), CCalendar::kDay, "0", "01.02.2001 00:00:00", "0", false, CCalendar::kDay,
       1},
      {Date(2001, 2, 15), CCalendar::kMonth, "0", "15.01.2001 00:00:00", "0", false,
       CCalendar::kMonth, 1},
      {Date(2001, 2, 15, true, 10, 0, 0), CCalendar::kHour, "5", "15.02.2001 05:00:00", "5", false,
       CCalendar::kHour, 1},
      {Date(2001, 2, 15, true, 10, 0, 0), CCalendar::kHour, "15", "15.02.2001 15:00:00", "15",
       false, CCalendar::kMinute, 2},
      {Date(2001, 2, 15), CCalendar::kDay, "12", "12.02.2001 00:00:00", "12", false,
       CCalendar::kMonth, 2},
      {Date(2001, 2, 15), CCalendar::kMonth, "11", "15.11.2001 00:00:00", "11", false,
       CCalendar::kYear, 2},
      // A year is read once whole: one change for its four digits.
      {Date(2001, 2, 15), CCalendar::kYear, "1999", "15.02.1999 00:00:00", "1999", false,
       CCalendar::kHour, 1},
      {Date(2001, 2, 15), CCalendar::kMinute, "45", "15.02.2001 00:45:00", "45", false,
       CCalendar::kSecond, 2},
      {Date(2001, 2, 15), CCalendar::kSecond, "45", "15.02.2001 00:00:45", "45", false,
       CCalendar::kSecond, 2},
      // An hour takes 0 to 23 only: more is 23, shown and selected.
      {Date(2001, 2, 15, true, 10, 20, 30), CCalendar::kHour, "44", "15.02.2001 23:20:30", "23",
       true, CCalendar::kHour, 2},
      {Date(2001, 2, 15, true, 10, 20, 30), CCalendar::kHour, "24", "15.02.2001 23:20:30", "23",
       true, CCalendar::kHour, 2},
      {Date(2001, 2, 15, true, 10, 20, 30), CCalendar::kHour, "23", "15.02.2001 23:20:30", "23",
       false, CCalendar::kMinute, 2},
      // Two digits move on below 10 too.
      {Date(2001, 2, 15), CCalendar::kDay, "01", "01.02.2001 00:00:00", "01", false,
       CCalendar::kMonth, 2},
      {Date(2001, 2, 15), CCalendar::kMonth, "09", "15.09.2001 00:00:00", "09", false,
       CCalendar::kYear, 2},
      {Date(2001, 2, 15, true, 10, 0, 0), CCalendar::kHour, "05", "15.02.2001 05:00:00", "05",
       false, CCalendar::kMinute, 2},
      {Date(2001, 2, 15, true, 0, 30, 0), CCalendar::kMinute, "00", "15.02.2001 00:00:00", "00", false,
       CCalendar::kSecond, 2},
      // A month change corrects the day: the day field is written back.
      {Date(2001, 3, 31), CCalendar::kMonth, "4", "30.04.2001 00:00:00", "4", false,
       CCalendar::kMonth, 1},
      // October 1582 has no 5th to 14th.
      {Date(1582, 10, 1), CCalendar::kDay, "7", "15.10.1582 00:00:00", "15", true, CCalendar::kDay,
       1},
  };
  // Correction decides where the focus ends up. "31" in February 2000 passes through the 3rd, then
  // is cut to 29; the field keeps the focus with "29" selected, so the next digit replaces it. A
  // valid two-digit entry moves on to the next field, except from the seconds, which come last.
  for (const auto& c : cases) {
    calendar.SetDate(c.start);
    // The recorder is shared by all cases, so it is emptied after the start value is set and
    // before the first key.
    changes.clear();
    Focus(c.field);
    QTest::keyClicks(Field(c.field), QString::fromLatin1(c.typed));
    EXPECT_EQ(Text(calendar.Date()), c.value) << c.typed;
    EXPECT_EQ(Field(c.field)->text().toStdString(), c.fieldText) << c.typed;
    if (c.selected) {
      EXPECT_EQ(Field(c.field)->selectedText(), Field(c.field)->text());
    }
    EXPECT_EQ(Focused(), c.focus) << c.typed;
    EXPECT_EQ(int(changes.size()), c.signalCount) << c.typed;
  }
  EXPECT_EQ(Field(CCalendar::kDay)->text(), QStringLiteral("15"));
  // The loop looks only at the field typed into. This repeats the 31 March case to see the other
  // side: the day field is rewritten as "30" while the month keeps its unpadded "4", so typing can
  // go on.
  calendar.SetDate(Date(2001, 3, 31));
  Focus(CCalendar::kMonth);
  QTest::keyClicks(Field(CCalendar::kMonth), QStringLiteral("4"));
  EXPECT_EQ(Field(CCalendar::kDay)->text(), QStringLiteral("30"));
  EXPECT_EQ(Field(CCalendar::kMonth)->text(), QStringLiteral("4"));
}

TEST_F(DateControl, AWholeDateTypedFromTheDayFieldFillsEveryField) {
  // The automatic moves carry the digits along. "010120000507" splits into 01, 01, 2000, 05 and
  // 07, and the seconds, for which nothing was typed, keep their 30.
  const struct {
    const char* typed;
    const char* value;
  } cases[] = {
      {"01012000", "01.01.2000 10:20:30"},
      {"010120000507", "01.01.2000 05:07:30"},
      {"3112199923", "31.12.1999 23:20:30"},
  };
  for (const auto& c : cases) {
    // The start month has 31 days, so the "31" of the last case is accepted when typed. Started in
    // a shorter month it would be corrected, and the focus would stay in the day field instead of
    // moving on.
    calendar.SetDate(Date(2026, 12, 17, true, 10, 20, 30));
    Focus(CCalendar::kDay);
    // Each key to the field that has the focus, as the keyboard sends it.
    for (const char key : std::string(c.typed)) {
      // The focus widget is asked for again at each key, since the key before may have moved the
      // focus.
      QTest::keyClick(QApplication::focusWidget(), key);
    }
    EXPECT_EQ(Text(calendar.Date()), c.value) << c.typed;
  }
}

// Keys as the keyboard sends them: each to the widget that has the focus; ">" is the right
// arrow.
void TypeKeys(const char* keys) {
  for (const char key : std::string(keys)) {
    if (key == '>') {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    } else {
      QTest::keyClick(QApplication::focusWidget(), key);
    }
  }
}

TEST_F(DateControl, AYearIsReadWhenWholeAndTheEraChangesOnlyByTheBox) {
  const struct {
    CDateTime start;
    int field;
    const char* keys;
    const char* value;
    // The state of the era box, checked apart from the era in the value so that the two cannot
    // drift apart unnoticed.
    bool ad;
    int focus;
  } cases[] = {
      {Date(2000, 1, 1), CCalendar::kYear, "0800", "01.01.0800 00:00:00", true, CCalendar::kHour},
      {Date(2000, 1, 1), CCalendar::kDay, "15030044", "15.03.0044 00:00:00", true,
       CCalendar::kHour},
      {Date(500, 1, 1, false), CCalendar::kYear, "0800", "01.01.0800 00:00:00 BC", false,
       CCalendar::kHour},
      // Left before four digits: read as it stands.
      {Date(2000, 1, 1), CCalendar::kYear, "80>", "01.01.0080 00:00:00", true, CCalendar::kHour},
      // A year 0 is the year 1 of the era the box shows: corrected, the field keeps the focus.
      {Date(2000, 6, 1), CCalendar::kYear, "0000", "01.06.0001 00:00:00", true, CCalendar::kYear},
      {Date(500, 6, 1, false), CCalendar::kYear, "0000", "01.06.0001 00:00:00 BC", false,
       CCalendar::kYear},
      {Date(2000, 6, 1), CCalendar::kYear, "0>", "01.06.0001 00:00:00", true, CCalendar::kHour},
      {Date(500, 6, 1, false), CCalendar::kYear, "00>", "01.06.0001 00:00:00 BC", false,
       CCalendar::kHour},
  };
  for (const auto& c : cases) {
    calendar.SetDate(c.start);
    changes.clear();
    Focus(c.field);
    // A year is read only when whole because its first digits mean something else on their own:
    // the "0" of "0800" would be corrected to the year 1 before the 8 was typed. Leaving the field
    // with ">" also ends the entry, so "80>" is the year 80.
    TypeKeys(c.keys);
    EXPECT_EQ(Text(calendar.Date()), c.value) << c.keys;
    EXPECT_EQ(calendar.EraBox()->isChecked(), c.ad) << c.keys;
    EXPECT_EQ(Focused(), c.focus) << c.keys;
  }
  // The first digits of a year change nothing and say nothing.
  calendar.SetDate(Date(2000, 1, 1));
  changes.clear();
  Focus(CCalendar::kYear);
  TypeKeys("080");
  EXPECT_EQ(Text(calendar.Date()), "01.01.2000 00:00:00");
  EXPECT_TRUE(calendar.EraBox()->isChecked());
  EXPECT_TRUE(changes.empty());
  // Leaving the field by a click reads it.
  QTest::mouseClick(Field(CCalendar::kDay), Qt::LeftButton);
  EXPECT_EQ(Text(calendar.Date()), "01.01.0080 00:00:00");
  // The three digits were held back without a signal, so reading them on leaving gives exactly
  // one.
  EXPECT_EQ(changes.size(), 1u);
  // An emptied year shows the year held.
  Focus(CCalendar::kYear);
  // Focus() has selected the whole text, so one Delete empties the field.
  QTest::keyClick(Field(CCalendar::kYear), Qt::Key_Delete);
  QTest::mouseClick(Field(CCalendar::kDay), Qt::LeftButton);
  // An empty field is no year 0, which would become the year 1. The value stays and is written
  // back padded to four digits.
  EXPECT_EQ(Field(CCalendar::kYear)->text(), QStringLiteral("0080"));
  EXPECT_EQ(Text(calendar.Date()), "01.01.0080 00:00:00");
}

TEST_F(DateControl, AYearBeingTypedIsTakenOnRequestOnce) {
  calendar.SetDate(Date(1975, 1, 2));
  changes.clear();
  Focus(CCalendar::kYear);
  TypeKeys("86");
  EXPECT_TRUE(changes.empty());
  // Reads an unfinished year without the focus having to leave the field, for a caller that needs
  // the value while typing is still going on.
  calendar.TakeTypedYear();
  EXPECT_EQ(Text(calendar.Date()), "02.01.0086 00:00:00");
  EXPECT_EQ(changes.size(), 1u);
  // Taking a valid year leaves the text unpadded. That is what lets a further "2" make 862; after
  // a rewrite to "0086" the field would already hold four digits.
  EXPECT_EQ(Field(CCalendar::kYear)->text(), QStringLiteral("86"));
  EXPECT_EQ(Focused(), CCalendar::kYear);
  // Nothing more to take: no second change.
  calendar.TakeTypedYear();
  EXPECT_EQ(changes.size(), 1u);
  // Typing on goes on from what the field shows.
  TypeKeys("2");
  calendar.TakeTypedYear();
  EXPECT_EQ(Text(calendar.Date()), "02.01.0862 00:00:00");
  EXPECT_EQ(changes.size(), 2u);
  // A year 0 taken is the year 1 of the era shown, and the field says so.
  calendar.SetDate(Date(44, 3, 15, false));
  Focus(CCalendar::kYear);
  TypeKeys("0");
  calendar.TakeTypedYear();
  EXPECT_EQ(Text(calendar.Date()), "15.03.0001 00:00:00 BC");
  // Here the text is rewritten, because the 0 that was typed is not the year now held.
  EXPECT_EQ(Field(CCalendar::kYear)->text(), QStringLiteral("0001"));
  EXPECT_FALSE(calendar.EraBox()->isChecked());
}

TEST_F(DateControl, ADoubleZeroDayOrMonthShowsTheOneTheControlHolds) {
  for (int field : {CCalendar::kDay, CCalendar::kMonth}) {
    calendar.SetDate(Date(2001, 5, 20));
    Focus(field);
    // The first "0" already makes the value 1 but leaves the text alone, since another digit may
    // follow. The second completes the entry, so the field is corrected to "01", selected, and
    // keeps the focus as any corrected field does.
    TypeKeys("00");
    EXPECT_EQ(Field(field)->text(), QStringLiteral("01")) << field;
    EXPECT_EQ(Field(field)->selectedText(), QStringLiteral("01")) << field;
    EXPECT_EQ(Focused(), field);
  }
  // Only the month's round is seen here, because each round starts again from 20 May 2001.
  EXPECT_EQ(Text(calendar.Date()), "20.01.2001 00:00:00");
  // A single "0" left by Tab shows what the control holds too.
  calendar.SetDate(Date(2001, 5, 20));
  Focus(CCalendar::kDay);
  TypeKeys("0");
  // The click takes the focus away, and with it the chance of a second digit, so the lone "0" is
  // replaced by the value held.
  QTest::mouseClick(Field(CCalendar::kMonth), Qt::LeftButton);
  EXPECT_EQ(Field(CCalendar::kDay)->text(), QStringLiteral("01"));
}

TEST_F(DateControl, AnArrowAfterAnAutomaticMoveStaysInTheFieldTheMoveReached) {
  calendar.SetDate(Date(2026, 12, 31, true, 10, 20, 30));
  Focus(CCalendar::kDay);
  // The "07" has already moved the focus to the month, so the arrow right after it is absorbed. If
  // it were obeyed, the "11" would land in the year field. The same happens between the month and
  // the year.
  TypeKeys("07>11>1987");
  EXPECT_EQ(Text(calendar.Date()), "07.11.1987 10:20:30");
  const char* texts[] = {"07", "11", "1987", "10", "20", "30"};
  for (int field = 0; field < CCalendar::kFieldCount; ++field) {
    EXPECT_EQ(Field(field)->text().toStdString(), texts[field]) << field;
  }
  EXPECT_EQ(Focused(), CCalendar::kHour);
  // A second arrow moves on as ever.
  Focus(CCalendar::kDay);
  // Only the first arrow after an automatic move is absorbed: "07" leads to the month, the first
  // ">" stays there and the second goes on to the year.
  TypeKeys("07>>");
  EXPECT_EQ(Focused(), CCalendar::kYear);
}

TEST_F(DateControl, AFourDigitYearMovesOnOnlyWithTheTimeShown) {
  calendar.SetTimeShown(false);
  Focus(CCalendar::kYear);
  QTest::keyClicks(Field(CCalendar::kYear), QStringLiteral("1999"));
  // With the time hidden the year is the last field, so there is nowhere to move on to; the value
  // is still read at the fourth digit.
  EXPECT_EQ(Focused(), CCalendar::kYear);
  EXPECT_EQ(Text(calendar.Date()), "15.02.1999 00:00:00");
  calendar.SetTimeShown(true);
  Focus(CCalendar::kYear);
  QTest::keyClicks(Field(CCalendar::kYear), QStringLiteral("999"));
  EXPECT_EQ(Focused(), CCalendar::kYear);
}

TEST_F(DateControl, AMinusSignIsNotTakenInTheTimeFields) {
  // The fields take digits only: "-5" types as 5.
  calendar.SetDate(Date(2001, 2, 15, true, 10, 20, 30));
  for (int field : {CCalendar::kHour, CCalendar::kMinute, CCalendar::kSecond}) {
    Focus(field);
    // A single digit does not move the focus on, so the field still shows the bare "5" when it is
    // checked below.
    QTest::keyClicks(Field(field), QStringLiteral("-5"));
    EXPECT_EQ(Field(field)->text(), QStringLiteral("5"));
  }
  EXPECT_EQ(Text(calendar.Date()), "15.02.2001 05:05:05");
}

TEST_F(DateControl, UpAndDownStepTheFieldWithCarry) {
  const struct {
    CDateTime start;
    int field;
    Qt::Key key;
    const char* value;
  } cases[] = {
      {Date(2000, 1, 31, true, 10, 0, 0), CCalendar::kDay, Qt::Key_Up, "01.02.2000 10:00:00"},
      {Date(2000, 3, 1), CCalendar::kDay, Qt::Key_Down, "29.02.2000 00:00:00"},
      {Date(2000, 12, 15), CCalendar::kMonth, Qt::Key_Up, "15.01.2001 00:00:00"},
      {Date(2000, 3, 31), CCalendar::kMonth, Qt::Key_Down, "29.02.2000 00:00:00"},
      {Date(1, 6, 1), CCalendar::kYear, Qt::Key_Down, "01.06.0001 00:00:00 BC"},
      {Date(1, 6, 1, false), CCalendar::kYear, Qt::Key_Up, "01.06.0001 00:00:00"},
      {Date(2000, 12, 31, true, 23, 0, 0), CCalendar::kHour, Qt::Key_Up, "01.01.2001 00:00:00"},
      {Date(2000, 1, 1, true, 10, 59, 0), CCalendar::kMinute, Qt::Key_Up, "01.01.2000 11:00:00"},
      {Date(2000, 1, 1, true, 0, 0, 0), CCalendar::kSecond, Qt::Key_Down, "31.12.1999 23:59:59"},
      {Date(1582, 10, 4), CCalendar::kDay, Qt::Key_Up, "15.10.1582 00:00:00"},
  };
  // A step carries into the larger units: 23:00 on 31 December plus one hour is midnight on 1
  // January. A month step cuts the day to fit, so 31 March goes down to 29 February 2000. There is
  // no year 0 between 1 BC and 1 AD, and 4 October 1582 is followed by the 15th.
  for (const auto& c : cases) {
    calendar.SetDate(c.start);
    changes.clear();
    Focus(c.field);
    Key(c.field, c.key);
    EXPECT_EQ(Text(calendar.Date()), c.value) << c.value;
    EXPECT_EQ(Focused(), c.field);
    EXPECT_EQ(Field(c.field)->selectedText(), Field(c.field)->text());
    EXPECT_EQ(calendar.EraBox()->isChecked(), calendar.Date().IsAD());
    // A step is one change, however many fields the carry rewrites.
    EXPECT_EQ(changes.size(), 1u);
  }
  // With Shift the edit handles the key: the value stays.
  calendar.SetDate(Date(2000, 1, 31));
  changes.clear();
  Focus(CCalendar::kDay);
  Key(CCalendar::kDay, Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(Text(calendar.Date()), "31.01.2000 00:00:00");
  EXPECT_TRUE(changes.empty());
}

TEST_F(DateControl, LeftAndRightMoveRoundTheRingOfFields) {
  const struct {
    // Without the time the ring closes after the year, so Right from the year leads to the day.
    bool timeShown;
    int field;
    Qt::Key key;
    int next;
  } cases[] = {
      {true, CCalendar::kDay, Qt::Key_Right, CCalendar::kMonth},
      {true, CCalendar::kYear, Qt::Key_Right, CCalendar::kHour},
      {true, CCalendar::kSecond, Qt::Key_Right, CCalendar::kDay},
      {true, CCalendar::kDay, Qt::Key_Left, CCalendar::kSecond},
      {true, CCalendar::kHour, Qt::Key_Left, CCalendar::kYear},
      {false, CCalendar::kYear, Qt::Key_Right, CCalendar::kDay},
      {false, CCalendar::kDay, Qt::Key_Left, CCalendar::kYear},
  };
  for (const auto& c : cases) {
    calendar.SetTimeShown(c.timeShown);
    Focus(c.field);
    QLineEdit* edit = Field(c.field);
    // An arrow leaves the field only from the edge of the text on its own side. Setting the
    // position also drops the selection made by Focus(), which would otherwise decide what the
    // arrow does.
    edit->setCursorPosition(c.key == Qt::Key_Left ? 0 : int(edit->text().size()));
    Key(c.field, c.key);
    EXPECT_EQ(Focused(), c.next) << c.field << " " << c.key;
  }
  calendar.SetTimeShown(true);
  // Inside the text the caret moves.
  Focus(CCalendar::kMonth);
  Field(CCalendar::kMonth)->setCursorPosition(1);
  Key(CCalendar::kMonth, Qt::Key_Left);
  EXPECT_EQ(Focused(), CCalendar::kMonth);
  EXPECT_EQ(Field(CCalendar::kMonth)->cursorPosition(), 0);
  Key(CCalendar::kMonth, Qt::Key_Right, Qt::ShiftModifier);  // with Shift: the edit selects
  EXPECT_EQ(Focused(), CCalendar::kMonth);
  // A field left with one character is written "%02d"; the year is not.
  Focus(CCalendar::kDay);
  QTest::keyClicks(Field(CCalendar::kDay), QStringLiteral("5"));
  Key(CCalendar::kDay, Qt::Key_Right);
  EXPECT_EQ(Field(CCalendar::kDay)->text(), QStringLiteral("05"));
  EXPECT_EQ(Focused(), CCalendar::kMonth);
  Focus(CCalendar::kYear);
  QTest::keyClicks(Field(CCalendar::kYear), QStringLiteral("5"));
  // After typing, the caret stands behind the "5", where Left would only move it within the text.
  // It has to be at the start for the arrow to leave the field.
  Field(CCalendar::kYear)->setCursorPosition(0);
  Key(CCalendar::kYear, Qt::Key_Left);
  EXPECT_EQ(Field(CCalendar::kYear)->text(), QStringLiteral("5"));
}

TEST_F(DateControl, TheSpinStepsTheFocusedFieldOrTheDay) {
  calendar.SetDate(Date(2000, 1, 31, true, 10, 20, 30));
  Focus(CCalendar::kMinute);
  calendar.Spin()->UpButton()->click();  // delta -1: as Up
  EXPECT_EQ(Text(calendar.Date()), "31.01.2000 10:21:30");
  EXPECT_EQ(Focused(), CCalendar::kMinute);
  calendar.Spin()->DownButton()->click();
  calendar.Spin()->DownButton()->click();
  EXPECT_EQ(Text(calendar.Date()), "31.01.2000 10:19:30");
  // Takes the focus out of all six fields, so the next click on the spin has no field to step and
  // falls back to the day, carrying from 31 January to 1 February.
  host.setFocus();
  calendar.Spin()->UpButton()->click();
  EXPECT_EQ(Text(calendar.Date()), "01.02.2000 10:19:30");
  EXPECT_EQ(changes.size(), 4u);
}

TEST_F(DateControl, TheEraBoxFlipsTheEraKeepingDayAndTime) {
  calendar.SetDate(Date(1995, 5, 6, true, 7, 8, 9));
  calendar.EraBox()->click();
  EXPECT_EQ(Text(calendar.Date()), "06.05.1995 07:08:09 BC");
  EXPECT_FALSE(calendar.EraBox()->isChecked());
  calendar.EraBox()->click();
  EXPECT_EQ(Text(calendar.Date()), "06.05.1995 07:08:09");
  // 29 February 2000 has no counterpart in 2000 BC.
  calendar.SetDate(Date(2000, 2, 29));
  // BC years are leap years when one less than the year divides by 4, as 1 BC corresponds to year
  // 0. For 2000 BC that gives 1999, so February has 28 days and the day is corrected.
  calendar.EraBox()->click();
  EXPECT_EQ(Text(calendar.Date()), "28.02.2000 00:00:00 BC");
  EXPECT_EQ(changes, (std::vector<int>{1000, 1000, 1000}));
}

TEST_F(DateControl, SystemTimeRoundTrips) {
  calendar.SetDate(Date(2024, 3, 10, true, 13, 14, 15));
  const CalendarSystemTime time = calendar.GetSystemTime();
  EXPECT_EQ(time.Year, 2024);
  EXPECT_EQ(time.Month, 3);
  EXPECT_EQ(time.Day, 10);
  EXPECT_EQ(time.DayOfWeek, 0);  // a Sunday
  // Folds the three parts into one number: 13 * 10000 + 14 * 100 + 15 = 131415.
  EXPECT_EQ(time.Hour * 10000 + time.Minute * 100 + time.Second, 131415);
  EXPECT_EQ(time.Milliseconds, 0);
  // Set to a BC date first, so the next check proves that the structure, which has no era,
  // switches the control back to AD.
  calendar.SetDate(Date(5, 1, 1, false));
  calendar.SetSystemTime(time);
  EXPECT_EQ(Text(calendar.Date()), "10.03.2024 13:14:15");
  CalendarSystemTime old = time;
  old.Year = 1000;
  old.Month = 2;
  old.Day = 30;
  calendar.SetSystemTime(old);  // taken as AD, validated
  // The 30th is cut to the 29th, not the 28th: dates before October 1582 follow the Julian
  // calendar, in which 1000 is a leap year.
  EXPECT_EQ(Text(calendar.Date()), "29.02.1000 13:14:15");
  // The copied structure still carries the 0 of its Sunday in 2024. The control must give the
  // weekday of the corrected date, not hand back the one it was passed.
  EXPECT_EQ(calendar.GetSystemTime().DayOfWeek, Date(1000, 2, 29).DayOfWeek(false));
  EXPECT_TRUE(changes.empty());
}

TEST_F(DateControl, TheDropButtonOpensTheCalendarBelowTheControl) {
  calendar.SetDate(Date(1582, 10, 20, true, 10, 0, 0));
  calendar.DropButton()->click();
  ASSERT_TRUE(calendar.PopupShown());
  CCalendar::CCal& popup = calendar.Popup();
  EXPECT_EQ(popup.pos(), calendar.mapToGlobal(QPoint(0, calendar.height())));
  EXPECT_GE(popup.width(), CCalendar::kPopupWidth);
  EXPECT_EQ(popup.height(), CCalendar::kPopupHeight);
  EXPECT_TRUE(calendar.DropButton()->isDown());
  EXPECT_TRUE(popup.windowFlags().testFlag(Qt::Popup));
  EXPECT_TRUE(popup.testAttribute(Qt::WA_NoMouseReplay));
  EXPECT_EQ(popup.View(), kCalendarMonth);
  EXPECT_EQ(popup.TitleButton()->text(), QString::fromStdU16String(u"Октябрь 1582"));
  EXPECT_EQ(popup.Grid().Rows(), 7);
  EXPECT_EQ(popup.Grid().Columns(), 7);
  // Cells run row by row and the first seven are the weekday headings, so 7 + 4 is the fifth day
  // of the first week. October 1582 began on a Monday and goes 1, 2, 3, 4, 15, which puts the 15th
  // on Friday and the Sunday checked next on the 17th.
  EXPECT_EQ(popup.Grid().Cells()[7 + 4].Grid.Text, u"15");
  EXPECT_EQ(popup.Grid().Cells()[7 + 6].Grid.TextColor, kCalendarRed);
  // Popup layout.
  const int w = popup.width(), h = CCalendar::kPopupHeight;
  EXPECT_EQ(popup.PreviousButton()->geometry(), QRect(0, 0, 16, 16));
  EXPECT_EQ(popup.TitleButton()->geometry(), QRect(16, 0, w - 32, 16));
  EXPECT_EQ(popup.NextButton()->geometry(), QRect(w - 16, 0, 16, 16));
  // The grid takes what is left between the 16-pixel title row and the 16-pixel bottom row, hence
  // h - 32.
  EXPECT_EQ(popup.Grid().geometry(), QRect(0, 16, w, h - 32));
  // The switch's text is whole; the today button takes the rest of the row.
  const int julian = popup.JulianBox()->width();
  EXPECT_GE(julian, std::max(w / 2, popup.JulianBox()->sizeHint().width()));
  EXPECT_EQ(popup.JulianBox()->geometry(), QRect(0, h - 16, julian, 16));
  EXPECT_EQ(popup.TodayButton()->geometry(), QRect(julian, h - 16, w - julian, 16));
  EXPECT_GE(w - julian, popup.TodayButton()->sizeHint().width());
  EXPECT_EQ(popup.TodayButton()->text(), QString::fromStdU16String(u"Сегодня"));
  // The drop button again closes it; closing focuses the hour field, all selected.
  calendar.OnDropButton();
  EXPECT_FALSE(calendar.PopupShown());
  EXPECT_FALSE(calendar.DropButton()->isDown());
  EXPECT_EQ(Focused(), CCalendar::kHour);
  EXPECT_EQ(Field(CCalendar::kHour)->selectedText(), QStringLiteral("10"));
  calendar.SetTimeShown(false);
  calendar.OpenPopup();
  calendar.SetDate(Date(2000, 1, 1));  // SetDate closes it
  EXPECT_FALSE(calendar.PopupShown());
  // With the time hidden there is no hour field to return to, so closing puts the focus on the
  // day.
  EXPECT_EQ(Focused(), CCalendar::kDay);
  EXPECT_TRUE(changes.empty());
}

TEST_F(DateControl, AKeyInAFieldClosesTheCalendar) {
  calendar.OpenPopup();
  ASSERT_TRUE(calendar.PopupShown());
  Key(CCalendar::kDay, Qt::Key_Up);
  EXPECT_FALSE(calendar.PopupShown());
  calendar.OpenPopup();
  // The press is built by hand and sent straight to the field, because while a popup is open Qt
  // directs mouse input to the popup.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Field(CCalendar::kMonth), &press);
  EXPECT_FALSE(calendar.PopupShown());
  EXPECT_EQ(Focused(), CCalendar::kMonth);
  EXPECT_EQ(Field(CCalendar::kMonth)->selectedText(), Field(CCalendar::kMonth)->text());
}

TEST_F(DateControl, CalendarCommandsStepZoomAndPick) {
  calendar.SetDate(Date(1995, 5, 6, true, 7, 0, 0));
  calendar.OpenPopup();
  CCalendar::CCal& popup = calendar.Popup();
  auto title = [&popup] { return popup.TitleButton()->text().toStdString(); };
  EXPECT_EQ(title(), "Май 1995");
  popup.NextButton()->click();
  EXPECT_EQ(title(), "Июнь 1995");
  popup.PreviousButton()->click();
  popup.PreviousButton()->click();
  // June minus two steps: the arrows work on the page shown, not on the control's date, which is
  // still in May.
  EXPECT_EQ(title(), "Апрель 1995");
  popup.TitleButton()->click();
  EXPECT_EQ(popup.View(), kCalendarYear);
  EXPECT_EQ(title(), "1995");
  EXPECT_EQ(popup.Grid().Rows(), 3);
  EXPECT_EQ(popup.Grid().Columns(), 4);
  // The arrows move by the unit of the view: a month, a year, a decade, then a century, which is
  // why the titles further down jump by ten and by a hundred years.
  popup.NextButton()->click();
  EXPECT_EQ(title(), "1996");
  popup.TitleButton()->click();
  EXPECT_EQ(title(), "1990-1999");
  popup.NextButton()->click();
  EXPECT_EQ(title(), "2000-2009");
  popup.TitleButton()->click();
  EXPECT_EQ(title(), "2000-2099");
  popup.PreviousButton()->click();
  EXPECT_EQ(title(), "1900-1999");
  popup.TitleButton()->click();  // nothing beyond the century
  EXPECT_EQ(popup.View(), kCalendarCentury);
  // Zooming in: century -> decade -> year -> month.
  ClickCell(CellIndex(u"1960-1969"));
  EXPECT_EQ(title(), "1960-1969");
  ClickCell(CellIndex(u"1963"));
  EXPECT_EQ(title(), "1963");
  ClickCell(CellIndex(u"фев"));
  EXPECT_EQ(title(), "Февраль 1963");
  // Stepping and zooming change only the page shown. The control's value stays and nothing is
  // reported until a day is picked.
  EXPECT_TRUE(changes.empty());
  // A header cell carries no date: nothing happens.
  ClickCell(0);
  EXPECT_TRUE(calendar.PopupShown());
  // Picking a grey day of the previous month sets that date and closes.
  ClickCell(CellIndex(u"28", true));
  EXPECT_FALSE(calendar.PopupShown());
  // 1 February 1963 was a Friday, so the first week shown begins on Monday, 28 January. The grey
  // flag chose that cell over 28 February. The pick replaces the date and keeps the time of 07:00.
  EXPECT_EQ(Text(calendar.Date()), "28.01.1963 07:00:00");
  EXPECT_EQ(changes, std::vector<int>{1000});
  EXPECT_EQ(Focused(), CCalendar::kHour);
}

TEST_F(DateControl, TheJulianSwitchShowsJulianMonthsAndPicksGregorianDates) {
  calendar.SetDate(Date(1582, 10, 20));
  calendar.OpenPopup();
  // The same popup object serves each opening, so this reference can still be used after a pick
  // has closed it.
  CCalendar::CCal& popup = calendar.Popup();
  popup.JulianBox()->click();
  EXPECT_TRUE(popup.Julian());
  EXPECT_TRUE(popup.JulianBox()->isChecked());
  EXPECT_EQ(popup.TitleButton()->text().toStdString(), "Октябрь 1582");
  EXPECT_GE(CellIndex(u"10"), 0);  // the 20th is the Julian 10th
  const CalendarPage& page = popup.Page();
  EXPECT_TRUE(page.Cells[size_t(CellIndex(u"10"))].Selected);
  ClickCell(CellIndex(u"25"));  // Julian 25 October = Gregorian 4 November
  // The two calendars are ten days apart here: 25 + 10 = 35 October, which is 4 November. The
  // control gets the Gregorian date although the cell showed the Julian one.
  EXPECT_EQ(Text(calendar.Date()), "04.11.1582 00:00:00");
  // Closing reset the switch.
  EXPECT_FALSE(popup.Julian());
  EXPECT_FALSE(popup.JulianBox()->isChecked());
  calendar.OpenPopup();
  EXPECT_EQ(popup.TitleButton()->text().toStdString(), "Ноябрь 1582");
  EXPECT_EQ(changes, std::vector<int>{1000});
}

TEST_F(DateControl, SpaceAndTodayPickAndBCTitles) {
  calendar.SetDate(Date(1, 3, 9));
  Focus(CCalendar::kYear);
  Key(CCalendar::kYear, Qt::Key_Down);  // 1 AD -> 1 BC
  EXPECT_FALSE(calendar.EraBox()->isChecked());
  calendar.OpenPopup();
  CCalendar::CCal& popup = calendar.Popup();
  EXPECT_EQ(popup.TitleButton()->text().toStdString(), "Март 1 BC");
  popup.NextButton()->click();
  // Space picks the day number of the current date in the month shown, so the 9th of March becomes
  // the 9th of April.
  QTest::keyClick(&popup, Qt::Key_Space);
  EXPECT_FALSE(calendar.PopupShown());
  EXPECT_EQ(Text(calendar.Date()), "09.04.0001 00:00:00 BC");
  calendar.OpenPopup();
  // The clock runs on while the button is handled, so the picked time cannot be compared with one
  // fixed value. It has to lie between a reading taken before the click and one taken after.
  CDateTime before;
  before.SetNow();
  popup.TodayButton()->click();
  CDateTime after;
  after.SetNow();
  EXPECT_FALSE(calendar.PopupShown());
  EXPECT_TRUE(calendar.Date().IsNotBefore(before) && calendar.Date().IsNotAfter(after));
  // One each for the Down key, Space and the today button; opening the popup and turning its page
  // add none.
  EXPECT_EQ(changes, (std::vector<int>{1000, 1000, 1000}));
}

TEST_F(DateControl, AClickOnTheDayGridPicksTheDay) {
  calendar.SetDate(Date(2024, 3, 10, true, 9, 30, 0));
  calendar.OpenPopup();
  CTableWindow& grid = calendar.Popup().Grid();
  EXPECT_TRUE(grid.Stretch());
  EXPECT_FALSE(grid.GridLines());
  EXPECT_FALSE(grid.Proportional());
  EXPECT_TRUE(grid.ClickTracking());
  EXPECT_EQ(grid.Id(), CCalendar::kDayGrid);
  ASSERT_EQ(grid.Fonts().size(), 1u);
  EXPECT_EQ(grid.Fonts()[0].Face, u"Tahoma");
  EXPECT_EQ(grid.Fonts()[0].Size, 8);
  EXPECT_TRUE(grid.IsSelected(2, 6));  // the 10th: second week, Sunday
  // A day cell carries the control's time of day too, which is how picking a day keeps 09:30.
  EXPECT_EQ(CDateTime(grid.GetCellData(2, 6).Value), Date(2024, 3, 10, true, 9, 30, 0));
  // The 21st: fourth week, Thursday.
  QPoint target(-1, -1);
  // Searches pixel by pixel for the cell, so the test does not depend on row heights or column
  // widths. The first hit is the cell's top left corner; two pixels are added to click inside it
  // rather than on its edge. The break ends only the inner loop, and the check on target.x() ends
  // the outer one.
  for (int y = 0; y < grid.height() && target.x() < 0; ++y) {
    for (int x = 0; x < grid.width(); ++x) {
      const CTableWindow::HitCell hit = grid.HitTest(QPoint(x, y));
      if (hit.Row == 4 && hit.Column == 3) {
        target = QPoint(x + 2, y + 2);
        break;
      }
    }
  }
  ASSERT_GE(target.x(), 0);
  // Row 0 holds the headings and 1 March 2024 was a Friday, so row 4 is the week from the 18th to
  // the 24th and column 3 its Thursday.
  ASSERT_EQ(grid.GetCellText(4, 3), u"21");
  // A real mouse click through the grid's own hit test, the path that ClickCell() leaves out.
  QTest::mouseClick(&grid, Qt::LeftButton, Qt::NoModifier, target);
  EXPECT_FALSE(calendar.PopupShown());
  EXPECT_EQ(Text(calendar.Date()), "21.03.2024 09:30:00");
  EXPECT_EQ(changes, std::vector<int>{1000});
}

TEST_F(DateControl, PaintsAWhiteBackgroundWithALeftAndTopBorder) {
  const QImage image = calendar.grab().toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(image.pixel(0, 10), 0xFFAFAFAFu);
  EXPECT_EQ(image.pixel(40, 0), 0xFFAFAFAFu);
  // The bottom row is white right up to the border column, so no line is drawn along the lower
  // edge.
  EXPECT_EQ(image.pixel(1, image.height() - 1), 0xFFFFFFFFu);
}

TEST_F(DateControl, TheBorderTakesTheWindowColourWhenThatIsNotWhite) {
  const QPalette saved = QApplication::palette();
  QPalette tinted = saved;
  tinted.setColor(QPalette::Base, QColor(0xF0, 0xE8, 0xD0));
  QApplication::setPalette(tinted);
  const QImage image = calendar.grab().toImage().convertToFormat(QImage::Format_ARGB32);
  // The palette belongs to the whole application, so it is restored straight after the grab; a
  // failing check below cannot leave it tinted for other tests.
  QApplication::setPalette(saved);
  EXPECT_EQ(image.pixel(0, 10), 0xFFF0E8D0u);
  EXPECT_EQ(image.pixel(40, 0), 0xFFF0E8D0u);
  // Only the border follows the palette; the background stays white.
  EXPECT_EQ(image.pixel(1, image.height() - 1), 0xFFFFFFFFu);
}

TEST_F(DateControl, NoSignalWhileUpdating) {
  // Writing the fields of a new value runs no edit handler.
  calendar.SetDate(Date(1999, 12, 31, true, 23, 59, 59));
  calendar.SetOptions(true);
  calendar.SetTimeShown(false);
  calendar.SetTimeShown(true);
  EXPECT_TRUE(changes.empty());
  // Hiding the time set it to midnight for good: showing it again does not bring 23:59:59 back.
  EXPECT_EQ(Text(calendar.Date()), "31.12.1999 00:00:00");
}

}  // namespace
