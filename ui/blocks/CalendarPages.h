#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/time/CDateTime.h"

// The pages of the date control's drop-down calendar: the month, year, decade and century
// views of a date, as cells with their texts, colours and dates.

// The views of the drop-down calendar.
enum CalendarView : int {
  kCalendarMonth = 0,
  kCalendarYear = 1,
  kCalendarDecade = 2,
  kCalendarCentury = 3,
};

// Colours of the calendar cells, 0x00BBGGRR.
inline constexpr uint32_t kCalendarWhite = 0xFFFFFF;
inline constexpr uint32_t kCalendarBlack = 0x000000;
inline constexpr uint32_t kCalendarGrey = 0x787878;
inline constexpr uint32_t kCalendarRed = 0x0000FF;

// One cell of a calendar page.
struct CalendarCell {
  std::u16string Text;
  uint32_t TextColour = kCalendarBlack;  // 0x00BBGGRR
  uint32_t FillColour = kCalendarWhite;  // 0x00BBGGRR
  bool Selected = false;
  CDateTime Date{0};  // the date a click on the cell chooses; 0 for none
};

// A calendar page: its title and its cells row by row.
struct CalendarPage {
  std::u16string Title;
  int Rows = 0;
  int Columns = 0;
  bool HeaderRow = false;  // the first row names the weekdays
  std::vector<CalendarCell> Cells;
};

// The month of `date`: a header row "пн" .. "вс" and six weeks from Monday, the days of the
// neighbour months grey, Sundays red, the day of `date` selected. Months from 15 October 1582
// are Gregorian; with `julian` they are shown in the Julian calendar and the cells carry Julian
// labels.
CalendarPage BuildMonthPage(const CDateTime& date, bool julian);
// The twelve months of the year of `date`, 3 rows of 4, its month selected.
CalendarPage BuildYearPage(const CDateTime& date);
// The decade of `date`: the year before it, the decade and the year after, its year selected.
CalendarPage BuildDecadePage(const CDateTime& date);
// The century of `date` in twelve ten-year ranges from ten years before it, the range holding
// the year of `date` selected.
CalendarPage BuildCenturyPage(const CDateTime& date);
// The page of `view`.
CalendarPage BuildCalendarPage(int view, const CDateTime& date, bool julian);

// `date` moved by one step of `view` (a month, a year, 10 or 100 years) forward for a positive
// `direction`, back for a negative one.
CDateTime StepCalendarPage(int view, const CDateTime& date, int direction);
