/*
 * Checks the list of visited tables behind back and forward navigation. A history starts with one
 * empty entry, a push fills it or adds a new entry after the position, and long histories are cut
 * at the old end.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/store/enS.h"
#include "templates/tables/NavHistory.h"

namespace {

const uint32_t kA = enS::FromText(u"TA");
const uint32_t kB = enS::FromText(u"TB");
const uint32_t kC = enS::FromText(u"TC");
const uint32_t kD = enS::FromText(u"TD");

TEST(NavHistoryTest, TheFirstPushFillsTheEmptyEntry) {
  NavHistory history;
  EXPECT_EQ(history.Count(), 1);
  EXPECT_EQ(history.Current().tableKey, enS::kEmpty);
  EXPECT_TRUE(history.Push(kA));
  EXPECT_EQ(history.Count(), 1);
  EXPECT_EQ(history.Position(), 0);
  EXPECT_EQ(history.Current().tableKey, kA);
  EXPECT_EQ(history.Current().record, 0u);
  EXPECT_FALSE(history.Push(kA));
  EXPECT_FALSE(history.Push(kA ^ enS::kKeyFormBit));  // bit 30 does not count
  EXPECT_EQ(history.Count(), 1);
  history.Reset();
  EXPECT_EQ(history.Current().tableKey, enS::kEmpty);
  EXPECT_TRUE(history.Push(kB));
  EXPECT_EQ(history.Count(), 1);
}

TEST(NavHistoryTest, APushDropsWhatFollowsThePosition) {
  NavHistory history;
  history.Push(kA);
  history.Push(kB);
  history.Push(kC);
  ASSERT_EQ(history.Count(), 3);
  ASSERT_EQ(history.Position(), 2);
  // Moving back keeps the later entries until the next push: A, B, C at position 0 becomes A, D.
  history.SetPosition(0);
  NavHistory& back = history;
  EXPECT_TRUE(back.Push(kD));
  EXPECT_EQ(back.Count(), 2);
  EXPECT_EQ(back.Position(), 1);
  EXPECT_EQ(back.At(0).tableKey, kA);
  EXPECT_EQ(back.At(1).tableKey, kD);
  EXPECT_THROW(back.At(2), std::invalid_argument);
  EXPECT_THROW(back.SetPosition(2), std::invalid_argument);
  EXPECT_EQ(back.Position(), 1);
}

TEST(NavHistoryTest, TheHistoryStaysBounded) {
  NavHistory history;
  // The keys alternate because pushing the current key again adds nothing. The 1002 entries stay
  // until the next push, which first drops the oldest 500 and then adds C: 1002 - 500 + 1 = 503
  // entries, position 502.
  for (int i = 0; i < 1002; ++i) history.Push(i % 2 ? kB : kA);
  EXPECT_EQ(history.Position(), 1001);
  EXPECT_EQ(history.Count(), 1002);
  EXPECT_TRUE(history.Push(kC));
  EXPECT_EQ(history.Position(), 502);
  EXPECT_EQ(history.Count(), 503);
  EXPECT_EQ(history.Current().tableKey, kC);
  EXPECT_EQ(history.At(0).tableKey, kA);  // entry 500 was an A

  NavHistory small;
  for (int i = 0; i < 10; ++i) small.Push(i % 2 ? kB : kA);
  EXPECT_THROW(small.DropOldest(), std::invalid_argument);
  small.Trim();  // at or below position 1000 nothing happens
  EXPECT_EQ(small.Count(), 10);
}

}  // namespace
