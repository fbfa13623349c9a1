/*
 * Reads the year bounds of the century tables under the chart lock.
 */
#include "astro/CenturyTableRange.h"

#include <mutex>

#include "astro/ChartLock.h"
#include "astro/SkyCenturies.h"

int CenturyTablesFirstYear() {
  std::lock_guard lock(ChartLock());
  return SkyCenturies().lowest;
}

int CenturyTablesLastYear() {
  std::lock_guard lock(ChartLock());
  // With a highest of 2000 this gives 2099.
  return SkyCenturies().highest + 99;
}
