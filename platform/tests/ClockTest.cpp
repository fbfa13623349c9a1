#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace {

TEST(Clock, ScopedClockInstallsAndRestores) {
  platform::LocalTime fixed;
  fixed.year = 1999;
  fixed.hour = 23;
  fixed.millisecond = 700;
  {
    platform::ScopedClock outer(fixed);
    EXPECT_EQ(platform::LocalNow().year, 1999);
    {
      platform::LocalTime inner = fixed;
      inner.year = 2001;
      platform::ScopedClock scoped(inner);
      EXPECT_EQ(platform::LocalNow().year, 2001);
    }
    EXPECT_EQ(platform::LocalNow().year, 1999);
    EXPECT_EQ(platform::LocalNow().millisecond, 700);
  }
  EXPECT_GE(platform::LocalNow().year, 2020);
}

}  // namespace
