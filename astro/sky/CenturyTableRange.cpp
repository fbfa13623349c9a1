/*
 * Answers range questions from the shared century index while holding the chart lock.
 */
#include "astro/sky/CenturyTableRange.h"

#include <mutex>

#include "astro/ephemeris/ChartLock.h"
#include "astro/sky/SkyCenturies.h"

int CenturyTablesFirstYear() {
  std::lock_guard lock(ChartLock());
  return SkyCenturies().lowest;
}

int CenturyTablesLastYear() {
  std::lock_guard lock(ChartLock());
  // The highest code is a century's first year: 11900 gives 11999.
  return SkyCenturies().highest + 99;
}

bool CenturyTablesHoldYear(int yearCode) {
  // The calls below lock again, so this relies on a recursive mutex.
  std::lock_guard lock(ChartLock());
  return yearCode >= CenturyTablesFirstYear() && yearCode <= CenturyTablesLastYear() &&
         SkyCenturyLoaded(yearCode);
}
