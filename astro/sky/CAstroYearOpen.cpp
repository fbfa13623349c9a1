/*
 * Builds the empty table of a year and gives bounds-checked access to its events. Minutes count
 * from the year start, so an event's moment needs no walk over earlier events.
 */
#include "astro/sky/CAstroYearOpen.h"

#include <stdexcept>

#include "core/time/CalendarParts.h"

CDateTime YearStartOfCode(int yearCode) {
  bool ad = false;
  const int year = static_cast<int>(YearFromCode(yearCode, ad));
  CDateTime start(0);
  start.Set(year, 1, 1, 0, 0, 0, ad, false);
  return start;
}

CAstroYearOpen::CAstroYearOpen(int yearCode) { body_.yearStart = YearStartOfCode(yearCode); }

void CAstroYearOpen::CheckIndex(int index) const {
  // Bounded by count, not by the 300 slots: an empty year rejects every index.
  if (index < 0 || index >= body_.count) {
    throw std::invalid_argument("CAstroYearOpen: event index out of range");
  }
}

uint32_t CAstroYearOpen::Minute(int index) const {
  CheckIndex(index);
  return body_.events[index].minute;
}

const SkyState& CAstroYearOpen::StateAfter(int index) const {
  CheckIndex(index);
  return body_.events[index].state;
}

CDateTime CAstroYearOpen::EventMoment(int index) const {
  return AddDaysToDateTime(body_.yearStart, Minute(index) / 1440.0);
}
