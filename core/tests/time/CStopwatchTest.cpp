/*
 * Checks a millisecond stopwatch against a tick clock that the tests drive by hand. The fixture
 * installs a clock which reads a counter, so a test sets the counter, creates or restarts a watch,
 * moves the counter on and compares exact figures with no real waiting. The last test needs no
 * fixture and checks how installed clocks nest and give way.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "core/time/CStopwatch.h"
#include "platform/TickClock.h"

namespace {

class CStopwatchTest : public ::testing::Test {
 protected:
  // Declared before clock_ because the lambda there reads it through this; the counter therefore
  // exists before the clock is installed and outlives it.
  uint32_t now_ = 0;
  platform::ScopedTickClock clock_{[this] { return now_; }};
};

TEST_F(CStopwatchTest, RestartReturnsTheStartAndElapsedCountsFromIt) {
  now_ = 1234;
  CStopwatch watch;
  EXPECT_EQ(watch.StartTime(), 1234u);
  now_ = 5000;
  EXPECT_EQ(watch.Elapsed(), 3766u);
  EXPECT_EQ(watch.Restart(), 5000u);
  EXPECT_EQ(watch.Elapsed(), 0u);
  now_ = 5001;
  watch.Start();
  EXPECT_EQ(watch.StartTime(), 5001u);
}

TEST_F(CStopwatchTest, ElapsedWrapsAcrossTheCounterOverflow) {
  now_ = 0xFFFFFF00u;
  CStopwatch watch;
  // The unsigned difference 0x100 - 0xFFFFFF00 is 0x200 modulo 2^32, so one overflow between start
  // and reading does no harm.
  now_ = 0x100;
  EXPECT_EQ(watch.Elapsed(), 0x200u);
}

TEST_F(CStopwatchTest, SecondsAndMinutesAreWholeUnits) {
  struct Case {
    uint32_t elapsed, seconds, minutes;
  } cases[] = {
      {0, 0, 0},
      {999, 0, 0},
      {1000, 1, 0},
      {59'999, 59, 0},
      {60'000, 60, 1},
      {119'999, 119, 1},
      {0xFFFFFFFFu, 4'294'967, 71'582},
  };
  for (const Case& c : cases) {
    now_ = 77;
    CStopwatch watch;
    // For the largest case this sum wraps to 76, one tick behind the start, and must still count
    // as 4,294,967,295 ms.
    now_ = 77 + c.elapsed;
    EXPECT_EQ(watch.ElapsedSeconds(), c.seconds) << c.elapsed;
    EXPECT_EQ(watch.ElapsedMinutes(), c.minutes) << c.elapsed;
  }
}

TEST(TickClock, TheInstalledClockGoesBackAfterItsScope) {
  {
    platform::ScopedTickClock outer([] { return 10u; });
    {
      platform::ScopedTickClock inner([] { return 20u; });
      EXPECT_EQ(platform::TickMilliseconds(), 20u);
    }
    EXPECT_EQ(platform::TickMilliseconds(), 10u);
  }
  // The steady clock never goes back.
  const uint32_t first = platform::TickMilliseconds();
  EXPECT_LT(uint32_t(platform::TickMilliseconds() - first), 60'000u);
}

}  // namespace
