#pragma once

#include <functional>

namespace platform {

// A moment of the local wall clock, broken into calendar parts.
struct LocalTime {
  int year = 1970;       // Gregorian year
  int month = 1;         // 1..12
  int day = 1;           // 1..31
  int hour = 0;          // 0..23
  int minute = 0;        // 0..59
  int second = 0;        // 0..59 (60 on a leap second)
  int millisecond = 0;   // 0..999
  int dayOfWeek = 4;     // 0 = Sunday .. 6 = Saturday
  int utcOffset = 0;     // seconds the local time is ahead of UTC at that moment
};

// The local wall time now, to the millisecond (or the time a test installed).
LocalTime LocalNow();

// Installs a clock for the lifetime of the object; the previous one comes back afterwards.
class ScopedClock {
 public:
  // A clock that always answers `fixed`.
  explicit ScopedClock(const LocalTime& fixed);
  // A clock that asks `source` each time.
  explicit ScopedClock(std::function<LocalTime()> source);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  std::function<LocalTime()> previous_;
};

}  // namespace platform
