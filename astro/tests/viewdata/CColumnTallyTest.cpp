#include <gtest/gtest.h>

#include <stdexcept>

#include "astro/viewdata/CColumnTally.h"

namespace {

TEST(CColumnTallyTest, CountsRepeatsPerColumn) {
  CColumnTally tally;
  EXPECT_EQ(tally.MaxRepeat(0), 0);  // never used
  tally.Add(3, 7);
  EXPECT_EQ(tally.Columns(), 4);
  EXPECT_EQ(tally.MaxRepeat(3), 0);  // one occurrence is no repeat
  EXPECT_EQ(tally.MaxRepeat(1), 0);  // grown but never used
  tally.Add(3, 8);
  tally.Add(3, 7);
  EXPECT_EQ(tally.MaxRepeat(3), 2);
  tally.Add(3, 8);
  tally.Add(3, 8);
  EXPECT_EQ(tally.MaxRepeat(3), 3);
  tally.Add(0, -1);
  tally.Add(0, -1);
  EXPECT_EQ(tally.MaxRepeat(0), 2);
  EXPECT_EQ(tally.MaxRepeat(3), 3);  // columns are counted apart
  EXPECT_EQ(tally.MaxRepeat(-1), 0);
  EXPECT_EQ(tally.MaxRepeat(40), 0);
  EXPECT_THROW(tally.Add(-1, 0), std::invalid_argument);
}

}  // namespace
