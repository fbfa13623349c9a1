/*
 * Supplies the local calendar time from the system clock or from a replacement held in one
 * process-wide slot. ScopedClock swaps its source in and keeps the old one, so overlapping objects
 * must be destroyed in reverse order of creation to restore the right clock.
 */
#include "platform/Clock.h"

#include <time.h>

#include <mutex>
#include <utility>

namespace platform {
namespace {

std::mutex g_clockMutex;
std::function<LocalTime()> g_clock;  // empty: the system clock

LocalTime SystemNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm parts{};
  localtime_r(&now.tv_sec, &parts);
  LocalTime t;
  // `tm` counts years from 1900 and months from 0.
  t.year = parts.tm_year + 1900;
  t.month = parts.tm_mon + 1;
  t.day = parts.tm_mday;
  t.hour = parts.tm_hour;
  t.minute = parts.tm_min;
  t.second = parts.tm_sec;
  t.millisecond = static_cast<int>(now.tv_nsec / 1000000);
  t.dayOfWeek = parts.tm_wday;
  t.utcOffset = static_cast<int>(parts.tm_gmtoff);
  return t;
}

std::function<LocalTime()> Exchange(std::function<LocalTime()> next) {
  std::lock_guard lock(g_clockMutex);
  return std::exchange(g_clock, std::move(next));
}

}  // namespace

LocalTime LocalNow() {
  std::function<LocalTime()> clock;
  {
    std::lock_guard lock(g_clockMutex);
    clock = g_clock;
  }
  // Runs on a copy outside the lock, so a source may itself use this clock without deadlock.
  return clock ? clock() : SystemNow();
}

ScopedClock::ScopedClock(const LocalTime& fixed)
    : previous_(Exchange([fixed] { return fixed; })) {}

ScopedClock::ScopedClock(std::function<LocalTime()> source)
    : previous_(Exchange(std::move(source))) {}

ScopedClock::~ScopedClock() { Exchange(std::move(previous_)); }

}  // namespace platform
