/*
 * Lays out the month, year, decade and century pages of a calendar as flat lists of cells. Each
 * builder unpacks the date, works out its first cell and appends the rest row by row, so the order
 * of appending is the layout. The day, month, year and range cells carry the date they stand for,
 * with its time of day. Where a page crosses the era boundary, years are counted astronomically,
 * with 1 BC as 0, so that no step is lost.
 */
#include "ui/blocks/CalendarPages.h"

#include "core/time/CalendarParts.h"
#include "core/time/DateTexts.h"
#include "core/text/Format.h"

namespace {

constexpr int kWeekDays = 7;
constexpr int kMonthCells = 42;
constexpr int kReformYear = 1582;
constexpr int kReformMonth = 10;
constexpr int kLastDayBeforeGap = 4;
constexpr int kGapLength = 10;
// 31 days less the 10 dropped ones: a count of days, not the number of the last day.
constexpr int kShortReformMonth = 21;
constexpr int kPageRows = 3;
constexpr int kPageColumns = 4;
constexpr int kPageCells = kPageRows * kPageColumns;

struct Parts {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  bool ad = true;
};

Parts Unpack(const CDateTime& date) {
  Parts p;
  date.Get(p.year, p.month, p.day, p.hour, p.minute, p.second, p.ad);
  return p;
}

// A label packed as it stands, with the time of `time`.
CDateTime Label(int year, int month, int day, bool ad, const Parts& time) {
  CDateTime value(0);
  value.Set(year, month, day, time.hour, time.minute, time.second, ad, false);
  return value;
}

// Astronomical year: 1 BC is 0.
int Astronomical(int year, bool ad) { return ad ? year : 1 - year; }

// The neighbour month of (year, month) by one step back or forward, over the era boundary.
void NeighbourMonth(int& year, int& month, bool& ad, int step) {
  month += step;
  if (month >= 1 && month <= 12) return;
  month = month < 1 ? 12 : 1;
  // One step back from January of 1 AD gives astronomical year 0, which becomes December of 1 BC.
  // The wrap to month 12 or 1 is right only for steps of -1 and 1.
  const int astronomical = Astronomical(year, ad) + step;
  ad = astronomical >= 1;
  year = ad ? astronomical : 1 - astronomical;
}

const char16_t* EraSuffix(bool ad) { return ad ? u"" : u" BC"; }

CDateTime MovedByYears(const CDateTime& date, int years) {
  CDateTime moved = date;
  moved.AddSpan(years, 0, 0, 0, 0, 0);
  return moved;
}

// An empty page of 3 rows of 4 cells.
CalendarPage TwelveCellPage() {
  CalendarPage page;
  page.Rows = kPageRows;
  page.Columns = kPageColumns;
  page.Cells.reserve(kPageCells);
  return page;
}

}  // namespace

CalendarPage BuildMonthPage(const CDateTime& date, bool julian) {
  Parts d = Unpack(date);
  bool exists = true;
  // The 15th stands for the whole month, so October 1582, whose Gregorian days begin on the 15th,
  // counts as Gregorian.
  bool gregorian = d.ad && IsGregorianDate(15, d.month, d.year, exists);
  if (julian && gregorian) {
    // The Julian label can fall in the month before, and the page then shows that month: 5 March
    // 2024 becomes 21 February.
    d = Unpack(date.GregorianToJulian());
    gregorian = false;
  }
  CalendarPage page;
  page.Title = FormatText(u"%s %d%s", MonthName(d.month, false, false), d.year, EraSuffix(d.ad));
  page.Rows = kWeekDays;
  page.Columns = kWeekDays;
  page.HeaderRow = true;
  page.Cells.reserve(kWeekDays + kMonthCells);
  for (int i = 0; i < kWeekDays; ++i) {
    CalendarCell header;
    header.Text = WeekdayName((i + 1) % kWeekDays, true, false);
    page.Cells.push_back(header);
  }

  const int weekday = Label(d.year, d.month, 1, d.ad, d).DayOfWeek(!gregorian);
  // Weekdays count from Sunday as 0, while the rows begin on Monday. A month that starts on a
  // Thursday (4) gets (4 + 6) % 7 = 3 leading cells, one that starts on a Monday gets none.
  const int lead = (weekday + kWeekDays - 1) % kWeekDays;
  const int length =
      DaysInMonth(d.month, d.year, d.ad, IsLeapYear(d.year, gregorian, d.ad), !gregorian);

  int prevYear = d.year, prevMonth = d.month;
  bool prevAd = d.ad;
  NeighbourMonth(prevYear, prevMonth, prevAd, -1);
  // With the switch on the neighbour month is counted in the Julian calendar too.
  const bool prevGregorian = gregorian && !julian;
  int prevLength =
      DaysInMonth(prevMonth, prevYear, prevAd, IsLeapYear(prevYear, prevGregorian, prevAd), false);
  // The shortened October still ends on day 31, and the grey days before November are numbered
  // back from that last day, not from the count of 21.
  if (prevLength == kShortReformMonth) prevLength = 31;

  // The header row fills exactly seven cells, so the cell count modulo 7 is still the column. Red
  // in the Sunday column wins over grey, for neighbour months as well.
  auto addDay = [&page, &d](int year, int month, int day, bool ad, uint32_t colour) {
    CalendarCell cell;
    cell.Text = FormatText(u"%d", day);
    const int position = int(page.Cells.size()) % kWeekDays;
    cell.TextColour = position == kWeekDays - 1 ? kCalendarRed : colour;
    cell.Date = Label(year, month, day, ad, d);
    page.Cells.push_back(cell);
  };
  for (int day = prevLength - lead + 1; day <= prevLength; ++day) {
    addDay(prevYear, prevMonth, day, prevAd, kCalendarGrey);
  }
  const bool reformMonth = gregorian && d.year == kReformYear && d.month == kReformMonth;
  for (int i = 1; i <= length; ++i) {
    // In October 1582 i = 4 gives day 4, i = 5 gives day 15 and i = 21 gives day 31.
    const int day = reformMonth && i > kLastDayBeforeGap ? i + kGapLength : i;
    addDay(d.year, d.month, day, d.ad, kCalendarBlack);
    page.Cells.back().Selected = day == d.day;
  }
  int nextYear = d.year, nextMonth = d.month;
  bool nextAd = d.ad;
  NeighbourMonth(nextYear, nextMonth, nextAd, 1);
  // At most 6 leading cells and 31 days are in place by now, so some days of the next month always
  // follow: 3 leading cells and 30 days leave 9.
  for (int day = 1; page.Cells.size() < size_t(kWeekDays + kMonthCells); ++day) {
    addDay(nextYear, nextMonth, day, nextAd, kCalendarGrey);
  }
  return page;
}

CalendarPage BuildYearPage(const CDateTime& date) {
  const Parts d = Unpack(date);
  CalendarPage page = TwelveCellPage();
  page.Title = FormatText(u"%d%s", d.year, EraSuffix(d.ad));
  for (int month = 1; month <= kPageCells; ++month) {
    CalendarCell cell;
    cell.Text = MonthName(month, true, false);
    // The day of the date is kept for each month, so a date on the 31st asks for day 31 in shorter
    // months too. The last argument is true here, unlike in Label, which packs the parts as they
    // stand.
    cell.Date.Set(d.year, month, d.day, d.hour, d.minute, d.second, d.ad, true);
    cell.Selected = month == d.month;
    page.Cells.push_back(cell);
  }
  return page;
}

CalendarPage BuildDecadePage(const CDateTime& date) {
  const Parts d = Unpack(date);
  CalendarPage page = TwelveCellPage();
  int first = 0;  // astronomical year of the first cell
  if (d.ad) {
    int start = d.year / 10 * 10;
    // There is no year 0, so the years 1 to 9 start at 1, and the cell before them is astronomical
    // year 0, shown as 1.
    if (start == 0) start = 1;
    page.Title = FormatText(u"%d-%d", start, start + 9);
    first = start - 1;
  } else {
    // BC years count down towards the era: 45 BC gives start 50, and first = -50 is 51 BC, the
    // year before the decade.
    const int start = d.year / 10 * 10 + 10;
    page.Title = FormatText(u"%d-%d BC", start, start - 9);
    first = -start;
  }
  const int own = Astronomical(d.year, d.ad);
  for (int i = 0; i < kPageCells; ++i) {
    const int astronomical = first + i;
    CalendarCell cell;
    cell.Text = FormatText(u"%d", astronomical >= 1 ? astronomical : 1 - astronomical);
    // Both years are astronomical, so the shift stays right across the era boundary: from 1 AD to
    // 1 BC it is -1. The selected cell gets a shift of 0.
    cell.Date = MovedByYears(date, astronomical - own);
    cell.Selected = astronomical == own;
    page.Cells.push_back(cell);
  }
  return page;
}

CalendarPage BuildCenturyPage(const CDateTime& date) {
  const Parts d = Unpack(date);
  CalendarPage page = TwelveCellPage();
  const int start = d.year / 100 * 100 + (d.ad ? 0 : 100);
  page.Title =
      d.ad ? FormatText(u"%d-%d", start, start + 99) : FormatText(u"%d-%d BC", start, start - 99);
  // The decade of the date counted from the century's start, in the era's own direction.
  const int ownDecade = (d.ad ? d.year - start : start - d.year) / 10;
  for (int i = 0; i < kPageCells; ++i) {
    CalendarCell cell;
    if (d.ad) {
      const int low = start - 10 + 10 * i;
      cell.Text = FormatText(u"%d-%d", low, low + 9);
      cell.Selected = d.year >= low && d.year <= low + 9;
    } else {
      // BC ranges run from the larger year down: 245 BC has start 300, so the first cell is
      // 310-301, and cell 6, 250-241, is selected.
      const int high = start + 10 - 10 * i;
      cell.Text = FormatText(u"%d-%d", high, high - 9);
      cell.Selected = d.year <= high && d.year >= high - 9;
    }
    // Cell 0 lies before the century, hence the 1. For 2024 ownDecade is 2, so cell 3 (2020-2029)
    // is shifted by 0 and cell 0 (1990-1999) by -30 years, to 1994.
    cell.Date = MovedByYears(date, 10 * (i - 1 - ownDecade));
    page.Cells.push_back(cell);
  }
  return page;
}

CalendarPage BuildCalendarPage(int view, const CDateTime& date, bool julian) {
  switch (view) {
    case kCalendarYear:
      return BuildYearPage(date);
    case kCalendarDecade:
      return BuildDecadePage(date);
    case kCalendarCentury:
      return BuildCenturyPage(date);
    default:
      return BuildMonthPage(date, julian);
  }
}

CDateTime StepCalendarPage(int view, const CDateTime& date, int direction) {
  // Just the sign of the direction counts, not its amount; 0 steps back.
  const int step = direction > 0 ? 1 : -1;
  CDateTime moved = date;
  switch (view) {
    case kCalendarMonth:
      moved.AddSpan(0, step, 0, 0, 0, 0);
      break;
    case kCalendarYear:
      moved.AddSpan(step, 0, 0, 0, 0, 0);
      break;
    case kCalendarDecade:
      moved.AddSpan(10 * step, 0, 0, 0, 0, 0);
      break;
    default:
      moved.AddSpan(100 * step, 0, 0, 0, 0, 0);
      break;
  }
  return moved;
}
