/*
 * Checks a sorted set of 32-bit handles: a duplicate is refused, the order holds whatever the
 * order of insertion, and the capacity grows in steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/memory/SortedIdSet.h"

namespace {

TEST(SortedIdSetTest, InsertKeepsOrderAndGrowsByTheStep) {
  SortedIdSet set;
  EXPECT_TRUE(set.Insert(5));
  EXPECT_TRUE(set.Insert(2));
  EXPECT_TRUE(set.Insert(9));
  EXPECT_FALSE(set.Insert(5));
  EXPECT_EQ(set.Handles(), (std::vector<uint32_t>{2, 5, 9}));
  EXPECT_TRUE(set.Contains(9));
  EXPECT_FALSE(set.Contains(3));
  EXPECT_EQ(set.Capacity(), 16u);
  SortedIdSet big;
  for (uint32_t i = 0; i < 256; ++i) big.Insert(1000 - i);
  EXPECT_EQ(big.Capacity(), 256u);
  // At 256 the set is full, so one more handle adds 256 / 16 = 16 slots. Filled again at 272, the
  // next adds 17, which gives 289.
  big.Insert(1);
  EXPECT_EQ(big.Capacity(), 256u + 16u);
  for (uint32_t i = 2; big.Handles().size() < 272; ++i) big.Insert(i);
  big.Insert(500000);
  EXPECT_EQ(big.Capacity(), 272u + 272u / 16u);
  EXPECT_TRUE(std::is_sorted(big.Handles().begin(), big.Handles().end()));
}

}  // namespace
