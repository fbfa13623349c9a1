/*
 * Keeps the lock as a function-local static, built on the first call.
 */
#include "astro/ephemeris/ChartLock.h"

std::recursive_mutex& ChartLock() {
  static std::recursive_mutex lock;
  return lock;
}
