// The pages of the drop-down calendar: month views against ncal (Gregorian from October 1582
// and Julian with the switch) and against python3-convertdate before the common era; the year,
// decade and century views; stepping by the view.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ui/blocks/CalendarPages.h"
#include "ui/tests/support/UiHarness.h"

namespace {

// With ad false the year counts backwards from the era: Date(44, 3, 15, false) is 15 March 44 BC.
// The time defaults to midnight, which matters because tests compare whole values.
CDateTime Date(int year, int month, int day, bool ad = true, int hour = 0, int minute = 0,
               int second = 0) {
  CDateTime value(0);
  value.Set(year, month, day, hour, minute, second, ad, true);
  return value;
}

std::u16string U(const std::string& text) { return QString::fromStdString(text).toStdU16String(); }

// The month's own days as a 7 × 6 table: [weekday from Monday][week], 0 for none.
using MonthTable = std::vector<std::vector<int>>;

// Whether a cell belongs to the month shown (not a neighbour month's day).
bool InMonth(const CalendarPage& page, size_t index, int month) {
  // Comparing the month without the year is enough, since the 42 day cells of a page reach no
  // further than the neighbouring months.
  int year = 0, m = 0, day = 0, hour = 0, minute = 0, second = 0;
  bool ad = true;
  page.Cells[index].Date.Get(year, m, day, hour, minute, second, ad);
  return m == month;
}

MonthTable OwnDaysByDate(const CalendarPage& page, int month) {
  MonthTable table(7, std::vector<int>(6, 0));
  for (int week = 0; week < 6; ++week) {
    for (int weekday = 0; weekday < 7; ++weekday) {
      // The first 7 cells are the weekday headers and the days follow row by row: week 2, weekday
      // 3 is cell 7 + 14 + 3 = 24. The table is indexed by weekday first because ncal prints one
      // line per weekday.
      const size_t index = size_t(7 + week * 7 + weekday);
      if (InMonth(page, index, month)) {
        // The number is read from the cell's text, not its date, so the comparison with ncal
        // covers what the user sees.
        table[size_t(weekday)][size_t(week)] =
            QString::fromStdU16String(page.Cells[index].Text).toInt();
      }
    }
  }
  return table;
}

// ncal's vertical year layouts, keyed by "month year": the year line, then groups of a line of
// month names and the Mo .. Su rows, each month 6 week columns of three characters.
std::map<std::string, MonthTable> ParseNcalYears(const std::string& output) {
  static const char* const kNames[] = {"January",   "February", "March",    "April",
                                       "May",       "June",     "July",     "August",
                                       "September", "October",  "November", "December"};
  std::map<std::string, MonthTable> months;
  std::istringstream lines(output);
  std::string line;
  int year = 0;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::vector<int> group;
    std::string word;
    while (words >> word) {
      for (int i = 0; i < 12; ++i) {
        if (word == kNames[i]) group.push_back(i + 1);
      }
      // A number counts as the year just on a line where no month name has been seen. The weekday
      // rows cannot be mistaken for it, as the loop below reads them right after their line of
      // names.
      if (group.empty() && std::isdigit(static_cast<unsigned char>(word[0]))) {
        year = std::stoi(word);
      }
    }
    if (group.empty()) continue;
    std::vector<MonthTable> tables(group.size(), MonthTable(7, std::vector<int>(6, 0)));
    for (int weekday = 0; weekday < 7 && std::getline(lines, line); ++weekday) {
      for (size_t j = 0; j < group.size(); ++j) {
        for (size_t week = 0; week < 6; ++week) {
          // Two characters of weekday name come first, then 18 for each month: week 2 of the
          // second month in a group starts at 2 + 18 + 6 = 26.
          const size_t at = 2 + j * 18 + week * 3;
          // A row may end before the last week columns; the cells not reached keep their 0, which
          // means no day.
          if (at >= line.size()) break;
          const std::string cell = line.substr(at, 3);
          if (cell.find_first_not_of(' ') != std::string::npos) {
            tables[j][size_t(weekday)][week] = std::stoi(cell);
          }
        }
      }
    }
    for (size_t j = 0; j < group.size(); ++j) {
      // The key has the month first and no padding, such as "10 1582"; the tests build the same
      // string to look a month up.
      months[std::to_string(group[j]) + " " + std::to_string(year)] = tables[j];
    }
  }
  return months;
}

// The months of the years firstYear .. lastYear by `ncal -M <option> <year>`.
std::map<std::string, MonthTable> NcalMonths(const std::string& option, int firstYear,
                                             int lastYear) {
  // One shell runs ncal once per year and the outputs follow one another, so the parser relies on
  // the year line to tell them apart. The exit code of the loop is that of its last ncal call;
  // missing years show up when the tests look up their months.
  const std::string script = "for y in $(seq " + std::to_string(firstYear) + " " +
                             std::to_string(lastYear) + "); do ncal -M " + option + " $y; done";
  const testsupport::PeerRun run = testsupport::RunProgram("/bin/sh", {"-c", script});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  return ParseNcalYears(run.output);
}

TEST(CalendarMonthPage, October1582JumpsFromTheFourthToTheFifteenth) {
  const CalendarPage page = BuildMonthPage(Date(1582, 10, 20, true, 13, 5, 7), false);
  EXPECT_EQ(page.Title, u"Октябрь 1582");
  ASSERT_EQ(page.Rows, 7);
  ASSERT_EQ(page.Columns, 7);
  ASSERT_EQ(page.Cells.size(), 49u);
  const std::u16string headers[] = {u"пн", u"вт", u"ср", u"чт", u"пт", u"сб", u"вс"};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(page.Cells[size_t(i)].Text, headers[i]);
    // A header cell carries no date, shown by a raw value of 0.
    EXPECT_EQ(page.Cells[size_t(i)].Date.GetRaw(), 0);
  }
  // The 1st is a Monday: no leading days.
  std::vector<std::u16string> texts;
  // The month has 31 - 10 = 21 days here, exactly three weeks, so cell 28 already belongs to
  // November.
  for (size_t i = 7; i < 7 + 21; ++i) texts.push_back(page.Cells[i].Text);
  const std::vector<std::u16string> expected = {u"1",  u"2",  u"3",  u"4",  u"15", u"16", u"17",
                                                u"18", u"19", u"20", u"21", u"22", u"23", u"24",
                                                u"25", u"26", u"27", u"28", u"29", u"30", u"31"};
  EXPECT_EQ(texts, expected);
  EXPECT_EQ(page.Cells[7 + 21].Text, u"1");  // November follows
  EXPECT_EQ(page.Cells[7 + 21].TextColour, kCalendarGrey);
  // Every day carries its date with the time of the date shown; the 20th is selected.
  for (size_t i = 7; i < page.Cells.size(); ++i) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool ad = false;
    page.Cells[i].Date.Get(year, month, day, hour, minute, second, ad);
    EXPECT_EQ(QString::number(day).toStdU16String(), page.Cells[i].Text) << i;
    // The time is packed into one number for a single comparison: 13:05:07 becomes 13 * 10000 + 5
    // * 100 + 7 = 130507.
    EXPECT_EQ(hour * 10000 + minute * 100 + second, 130507) << i;
    // The month has to be tested as well, because the three weeks after October show 1 to 21
    // November, with a 20th of their own.
    EXPECT_EQ(page.Cells[i].Selected, month == 10 && day == 20) << i;
    EXPECT_EQ(page.Cells[i].FillColour, kCalendarWhite);
  }
}

TEST(CalendarMonthPage, ColoursNeighbourDaysGreyAndSundaysRed) {
  // March 2024: the 1st is a Friday; February 2024 has 29 days.
  const CalendarPage page = BuildMonthPage(Date(2024, 3, 10), false);
  EXPECT_EQ(page.Title, u"Март 2024");
  const std::u16string lead[] = {u"26", u"27", u"28", u"29"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(page.Cells[7 + i].Text, lead[i]);
    EXPECT_EQ(page.Cells[7 + i].TextColour, kCalendarGrey);
  }
  EXPECT_EQ(page.Cells[7 + 4].Text, u"1");
  for (size_t i = 7; i < 49; ++i) {
    const bool sunday = (i - 7) % 7 == 6;
    // The four lead days take cells 7 to 10, so March runs from cell 11 to cell 41. Sunday is
    // decided before ownership: a Sunday of a neighbouring month is red, not grey.
    const bool own = i >= 11 && i < 11 + 31;
    const uint32_t colour = sunday ? kCalendarRed : own ? kCalendarBlack : kCalendarGrey;
    EXPECT_EQ(page.Cells[i].TextColour, colour) << i;
  }
  // The 10th is 9 days after the 1st, which stands 4 cells into the first week.
  EXPECT_TRUE(page.Cells[7 + 4 + 9].Selected);
  // The last cell is 7 April, a Sunday of the next month: red.
  EXPECT_EQ(page.Cells[48].Text, u"7");
}

TEST(CalendarMonthPage, PickingAGreyPreviousMonthDayCarriesThatDate) {
  const CalendarPage page = BuildMonthPage(Date(2024, 3, 10), false);
  // The cell holds the neighbour month's full date, not its day number within the shown month, so
  // a pick can be used directly without working out the month again.
  EXPECT_EQ(page.Cells[7].Date, Date(2024, 2, 26));
  EXPECT_EQ(page.Cells[48].Date, Date(2024, 4, 7));
}

TEST(CalendarMonthPage, LeapFebruaries) {
  const struct {
    int year;
    int days;
  } cases[] = {{1600, 29}, {1700, 28}, {1900, 28}, {2000, 29}, {1500, 29}, {2023, 28}};
  // 1700 and 1900 are not divisible by 400 and have 28 days by the Gregorian rule. 1500 has 29
  // because it lies before the reform, where every fourth year is a leap year.
  for (const auto& c : cases) {
    const CalendarPage page = BuildMonthPage(Date(c.year, 2, 1), false);
    int days = 0;
    for (size_t i = 7; i < page.Cells.size(); ++i) days += InMonth(page, i, 2) ? 1 : 0;
    EXPECT_EQ(days, c.days) << c.year;
  }
}

TEST(CalendarMonthPage, MatchesNcalFrom1500To1700) {
  // The IT option makes ncal change calendars at Italy's date, from 4 to 15 October 1582, the same
  // jump the page makes.
  const std::map<std::string, MonthTable> ncal = NcalMonths("-s IT", 1500, 1700);
  // Both end years are included, so 1700 - 1500 + 1 = 201 years are expected.
  ASSERT_EQ(ncal.size(), size_t(201 * 12));
  for (int year = 1500; year <= 1700; ++year) {
    for (int month = 1; month <= 12; ++month) {
      // The 20th exists in every month of the range, including October 1582, where the 5th to the
      // 14th are left out.
      const CalendarPage page = BuildMonthPage(Date(year, month, 20), false);
      const auto found = ncal.find(std::to_string(month) + " " + std::to_string(year));
      ASSERT_NE(found, ncal.end());
      // Comparing whole tables checks the month's length, the weekday of its 1st and the week row
      // of each day together.
      ASSERT_EQ(OwnDaysByDate(page, month), found->second) << month << " " << year;
    }
  }
}

TEST(CalendarMonthPage, JulianSwitchMatchesNcalJulian) {
  const std::map<std::string, MonthTable> ncal = NcalMonths("-J", 1582, 1700);
  for (int year = 1582; year <= 1700; ++year) {
    // The range starts at the reform, since earlier months are Julian with or without the switch.
    for (int month = year == 1582 ? 10 : 1; month <= 12; ++month) {
      // The Julian count is 10 days behind, and 11 from March 1700, so the Gregorian 25th is the
      // 15th or 14th of the same month. An early day such as the 5th would fall into the month
      // before, and the page would not be the one looked up.
      const CalendarPage page = BuildMonthPage(Date(year, month, 25), true);
      const auto found = ncal.find(std::to_string(month) + " " + std::to_string(year));
      ASSERT_NE(found, ncal.end());
      ASSERT_EQ(OwnDaysByDate(page, month), found->second) << month << " " << year;
    }
  }
  // October 1582 shown Julian has 31 days; 25 October (Gregorian) is the 15th there.
  const CalendarPage october = BuildMonthPage(Date(1582, 10, 25), true);
  int days = 0;
  for (size_t i = 7; i < october.Cells.size(); ++i) days += InMonth(october, i, 10) ? 1 : 0;
  EXPECT_EQ(days, 31);
  for (const CalendarCell& cell : october.Cells) {
    if (cell.Selected) {
      // With the switch the cells carry Julian day numbers, so the selected one equals a plain 15
      // October and not the 25th that was passed in.
      EXPECT_EQ(cell.Date, Date(1582, 10, 15));
    }
  }
  // Julian March 1700 follows a Julian February of 29 days: the grey lead days end with 29.
  const CalendarPage march = BuildMonthPage(Date(1700, 3, 25), true);
  // The lead days fill less than a week and end before its Sunday, so they are grey throughout;
  // the month's own days are black or red, which stops the walk at the 1st.
  size_t first = 7;
  while (first < march.Cells.size() && march.Cells[first].TextColour == kCalendarGrey) ++first;
  ASSERT_GT(first, size_t(7));
  EXPECT_EQ(march.Cells[first - 1].Text, u"29");
  EXPECT_EQ(march.Cells[first].Text, u"1");
  // A Gregorian month before the reform is already Julian: the switch changes nothing.
  EXPECT_EQ(BuildMonthPage(Date(1500, 3, 3), true).Title, u"Март 1500");
}

TEST(CalendarMonthPage, BeforeTheCommonEraMatchesConvertdate) {
  // Length and weekday of the 1st (0 Monday) of every month of 150 BC .. 1 BC.
  const std::string script =
      "from convertdate import julian\n"
      "import math\n"
      "for n in range(1, 151):\n"
      "    a = 1 - n\n"
      "    for m in range(1, 13):\n"
      "        jd = julian.to_jd(a, m, 1)\n"
      "        print(n, m, julian.month_length(a, m), int(math.floor(jd + 0.5)) % 7)\n";
  // The script turns the year n BC into 1 - n, so 1 BC is year 0 and 44 BC is -43. A Julian day
  // number changes at noon and ends in .5 at midnight; half a day is added to get a whole number,
  // whose remainder by 7 is 0 on a Monday.
  const testsupport::PeerRun run = testsupport::RunPython(script);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  std::istringstream lines(run.output);
  int year = 0, month = 0, length = 0, weekday = 0, count = 0;
  while (lines >> year >> month >> length >> weekday) {
    const CalendarPage page = BuildMonthPage(Date(year, month, 1, false), false);
    ASSERT_EQ(page.Title.substr(page.Title.size() - 3), u" BC");
    // The cells before the 1st are counted; as weeks start on Monday, that count is the weekday of
    // the 1st, for example 2 for a Wednesday.
    int lead = 0;
    while (!InMonth(page, size_t(7 + lead), month)) ++lead;
    ASSERT_EQ(lead, weekday) << year << " BC " << month;
    int days = 0;
    for (size_t i = 7; i < page.Cells.size(); ++i) {
      if (!InMonth(page, i, month)) continue;
      ++days;
      // The text is compared with a running count, so the days must go up from 1 with no gap or
      // repeat.
      ASSERT_EQ(page.Cells[i].Text, QString::number(days).toStdU16String());
    }
    ASSERT_EQ(days, length) << year << " BC " << month;
    ++count;
  }
  // Short or empty output would end the loop early with its checks passed, so the number of months
  // read is compared with 150 * 12 = 1800.
  EXPECT_EQ(count, 150 * 12);
}

TEST(CalendarMonthPage, TitlesCarryTheEra) {
  EXPECT_EQ(BuildMonthPage(Date(1, 12, 5, false), false).Title, u"Декабрь 1 BC");
  EXPECT_EQ(BuildMonthPage(Date(44, 3, 15, false), false).Title, u"Март 44 BC");
  EXPECT_EQ(BuildMonthPage(Date(1, 1, 5, true), false).Title, u"Январь 1");
  // January 1 AD follows December 1 BC.
  const CalendarPage page = BuildMonthPage(Date(1, 1, 5, true), false);
  // 1 January 1 AD is a Saturday in the Julian calendar, so the first row opens with 27 December,
  // and that day must lie in 1 BC because there is no year 0.
  EXPECT_EQ(page.Cells[7].TextColour, kCalendarGrey);
  EXPECT_FALSE(page.Cells[7].Date.IsAD());
}

TEST(CalendarYearPage, TwelveShortMonthsWithTheMonthSelected) {
  // The 31st is used because some months lack it: February 2000 has to fall back to the 29th and
  // April to the 30th, with the time of 10:00 kept.
  const CalendarPage page = BuildYearPage(Date(2000, 3, 31, true, 10, 0, 0));
  EXPECT_EQ(page.Title, u"2000");
  EXPECT_EQ(page.Rows, 3);
  EXPECT_EQ(page.Columns, 4);
  const std::u16string names[] = {u"янв", u"фев", u"мар", u"апр", u"май", u"июн",
                                  u"июл", u"авг", u"сен", u"окт", u"ноя", u"дек"};
  ASSERT_EQ(page.Cells.size(), 12u);
  for (size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(page.Cells[i].Text, names[i]);
    EXPECT_EQ(page.Cells[i].Selected, i == 2);
  }
  EXPECT_EQ(page.Cells[1].Date, Date(2000, 2, 29, true, 10, 0, 0));  // the day corrected
  EXPECT_EQ(page.Cells[3].Date, Date(2000, 4, 30, true, 10, 0, 0));
  EXPECT_EQ(BuildYearPage(Date(5, 6, 1, false)).Title, u"5 BC");
}

struct RangeCase {
  int year;
  bool ad;
  const char* title;
  // An empty list means the texts are not compared for this case; the title and the selection
  // still are.
  std::vector<std::string> texts;
  int selected;
};

TEST(CalendarDecadePage, TitlesCellsAndSelection) {
  // Cells 0 and 11 belong to the neighbouring decades, so 1990 is cell 1 and 1995 cell 6. The
  // first decade has no year 0: it is titled 1-10 and its cell 0 is 1 BC, which is why "1" appears
  // twice. Before the era the years run downwards, from 2000 in cell 1 to 1995 in cell 6.
  const RangeCase cases[] = {
      {1995,
       true,
       "1990-1999",
       {"1989", "1990", "1991", "1992", "1993", "1994", "1995", "1996", "1997", "1998", "1999",
        "2000"},
       6},
      {1990, true, "1990-1999", {}, 1},
      {7, true, "1-10", {"1", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}, 7},
      {1995,
       false,
       "2000-1991 BC",
       {"2001", "2000", "1999", "1998", "1997", "1996", "1995", "1994", "1993", "1992", "1991",
        "1990"},
       6},
  };
  for (const RangeCase& c : cases) {
    const CDateTime date = Date(c.year, 5, 6, c.ad);
    const CalendarPage page = BuildDecadePage(date);
    EXPECT_EQ(page.Title, U(c.title));
    ASSERT_EQ(page.Cells.size(), 12u);
    for (size_t i = 0; i < c.texts.size(); ++i) EXPECT_EQ(page.Cells[i].Text, U(c.texts[i])) << i;
    for (size_t i = 0; i < 12; ++i) {
      EXPECT_EQ(page.Cells[i].Selected, int(i) == c.selected) << c.title << " " << i;
      // The selected cell must hold the date passed in, unchanged, and the other eleven must
      // differ from it.
      EXPECT_EQ(page.Cells[i].Date.GetRaw() == date.GetRaw(), int(i) == c.selected);
      EXPECT_EQ(QString::number(page.Cells[i].Date.GetYear()).toStdU16String(), page.Cells[i].Text);
    }
  }
  // The year before 1 AD is 1 BC.
  EXPECT_FALSE(BuildDecadePage(Date(7, 1, 1)).Cells[0].Date.IsAD());
}

TEST(CalendarCenturyPage, TitlesCellsAndSelection) {
  // Each cell covers ten years and the century proper fills cells 1 to 10: 1900-1909 is cell 1 and
  // 1990-1999 cell 10. Before the era a century runs from 2000 down to 1901, so 1995 BC falls into
  // its first decade, cell 1.
  const RangeCase cases[] = {
      {1995,
       true,
       "1900-1999",
       {"1890-1899", "1900-1909", "1910-1919", "1920-1929", "1930-1939", "1940-1949", "1950-1959",
        "1960-1969", "1970-1979", "1980-1989", "1990-1999", "2000-2009"},
       10},
      {1990, true, "1900-1999", {}, 10},
      {1999, true, "1900-1999", {}, 10},
      {1900, true, "1900-1999", {}, 1},
      {1995,
       false,
       "2000-1901 BC",
       {"2010-2001", "2000-1991", "1990-1981", "1980-1971", "1970-1961", "1960-1951", "1950-1941",
        "1940-1931", "1930-1921", "1920-1911", "1910-1901", "1900-1891"},
       1},
  };
  for (const RangeCase& c : cases) {
    // 28 February exists in every year, so moving by decades does not need the day corrected.
    const CDateTime date = Date(c.year, 2, 28, c.ad);
    const CalendarPage page = BuildCenturyPage(date);
    EXPECT_EQ(page.Title, U(c.title));
    ASSERT_EQ(page.Cells.size(), 12u);
    for (size_t i = 0; i < c.texts.size(); ++i) EXPECT_EQ(page.Cells[i].Text, U(c.texts[i])) << i;
    for (size_t i = 0; i < 12; ++i) {
      EXPECT_EQ(page.Cells[i].Selected, int(i) == c.selected) << c.title << " " << i;
      // Each cell carries the date moved by whole decades, inside the cell's range.
      const int shift = 10 * (int(i) - c.selected);
      const int cellYear = page.Cells[i].Date.GetYear();
      EXPECT_EQ(c.ad ? cellYear - c.year : c.year - cellYear, shift) << c.title << " " << i;
    }
  }
}

TEST(CalendarPages, StepsByTheView) {
  // The 31st makes the month step show its correction: one month on is 29 February, while December
  // keeps the 31st.
  const CDateTime date = Date(2000, 1, 31, true, 8, 0, 0);
  const struct {
    int view;
    int direction;
    CDateTime expected;
  } cases[] = {
      {kCalendarMonth, 1, Date(2000, 2, 29, true, 8, 0, 0)},
      {kCalendarMonth, -1, Date(1999, 12, 31, true, 8, 0, 0)},
      {kCalendarYear, 1, Date(2001, 1, 31, true, 8, 0, 0)},
      {kCalendarDecade, -1, Date(1990, 1, 31, true, 8, 0, 0)},
      {kCalendarCentury, 1, Date(2100, 1, 31, true, 8, 0, 0)},
  };
  for (const auto& c : cases) {
    // The step grows with the view: one month, one year, ten years or a hundred. The direction is
    // 1 or -1, and the time of day is kept.
    EXPECT_EQ(StepCalendarPage(c.view, date, c.direction), c.expected) << c.view;
  }
  // A year back from 1 AD is 1 BC.
  EXPECT_EQ(StepCalendarPage(kCalendarYear, Date(1, 6, 1), -1), Date(1, 6, 1, false));
  EXPECT_EQ(BuildCalendarPage(kCalendarDecade, date, false).Title, u"2000-2009");
}

}  // namespace
