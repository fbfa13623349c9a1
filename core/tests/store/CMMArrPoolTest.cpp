/*
 * Exercises the table of entries in ByteArrayPool, where each entry gives the offset and length of
 * a room in the shared data. Every test builds its own pool, so entry numbers can be checked
 * exactly. Freeing an entry puts its room among the free runs and makes its number available
 * again, and later allocations draw on both. Check serves as the overall test that the rooms are
 * consistent.
 */
#include <gtest/gtest.h>

#include "core/store/CMMArrPool.h"

namespace {

// Entry 0 exists from the start with no room, so the numbers handed out begin at 1.
TEST(CMMArrPoolTest, StartsWithEntryZeroOnly) {
  ByteArrayPool pool;
  ASSERT_EQ(pool.EntryCount(), 1);
  EXPECT_EQ(pool.Entry(0)->offset, 0u);
  EXPECT_EQ(pool.Entry(0)->length, 0u);
  EXPECT_EQ(pool.FreeEntryCount(), 0);
  EXPECT_EQ(pool.Data().Length(), 0u);
  EXPECT_EQ(pool.Data().Name(), u"jB_");
  EXPECT_EQ(pool.Entry(-1), nullptr);
  EXPECT_EQ(pool.Entry(1), nullptr);
}

TEST(CMMArrPoolTest, AllocEntryTakesTheFirstFreeEntryOtherThanExcept) {
  ByteArrayPool pool;
  EXPECT_EQ(pool.AllocEntry(0), 1);
  EXPECT_EQ(pool.AllocRoom(4, 0), 2);
  EXPECT_EQ(pool.AllocRoom(4, 0), 3);
  EXPECT_EQ(pool.AllocRoom(4, 0), 4);
  pool.FreeEntry(2);
  pool.FreeEntry(3);
  EXPECT_EQ(pool.FreeEntryCount(), 2);
  // Entry 1 holds no room either, but it is the exception.
  EXPECT_EQ(pool.AllocEntry(1), 2);
  EXPECT_EQ(pool.FreeEntryCount(), 1);
  EXPECT_EQ(pool.AllocEntry(0), 1);
  EXPECT_EQ(pool.FreeEntryCount(), 0);
  EXPECT_EQ(pool.AllocEntry(0), 5);
}

TEST(CMMArrPoolTest, AFreedRoomIsReusedByExactlyItsLength) {
  ByteArrayPool pool;
  const int32_t first = pool.AllocRoom(10, 0);
  const int32_t second = pool.AllocRoom(20, 0);
  const uint32_t offset = pool.Entry(first)->offset;
  pool.FreeEntry(first);
  EXPECT_EQ(pool.FreeRuns().Count(), 1);
  const int32_t other = pool.AllocRoom(11, 0);
  EXPECT_NE(pool.Entry(other)->offset, offset);
  // Only the request for exactly 10 bytes gets the freed room, and taking it removes the free run.
  const int32_t reused = pool.AllocRoom(10, 0);
  EXPECT_EQ(pool.Entry(reused)->offset, offset);
  EXPECT_EQ(pool.Entry(reused)->length, 10u);
  EXPECT_EQ(pool.FreeRuns().Count(), 0);
  EXPECT_NE(pool.Entry(second)->offset, offset);
  EXPECT_TRUE(pool.Check());
}

TEST(CMMArrPoolTest, RoomSkippedAtASegmentEndBecomesAFreeRoom) {
  ByteArrayPool pool;
  ASSERT_NE(pool.AllocRoom(100, 0), 0);
  // Fill the first segment up to 500 bytes before the 64 it never uses.
  const uint32_t capacity = pool.Data().CurrentCapacity();
  // Leaves 500 usable bytes: 100 + (capacity - 664) = capacity - 564, and the last 64 are not
  // used. The request for 1000 cannot fit there and starts 500 bytes further on.
  ASSERT_NE(pool.AllocRoom(capacity - 64 - 100 - 500, 0), 0);
  const uint32_t used = pool.Data().Length();
  const int32_t next = pool.AllocRoom(1'000, 0);
  ASSERT_NE(next, 0);
  ASSERT_EQ(pool.FreeRuns().Count(), 1);
  // Copied by value, because the 500-byte allocation below takes this run out of the list.
  const CMMPoolItem skipped = *pool.FreeRuns().At(0);
  EXPECT_EQ(skipped.offset, used);
  EXPECT_EQ(skipped.length, 500u);
  EXPECT_EQ(pool.Entry(next)->offset, used + skipped.length);
  const int32_t fits = pool.AllocRoom(skipped.length, 0);
  EXPECT_EQ(pool.Entry(fits)->offset, skipped.offset);
  EXPECT_EQ(pool.FreeRuns().Count(), 0);
  EXPECT_TRUE(pool.Check());
  EXPECT_TRUE(pool.Data().IsSingleSegment());
}

TEST(CMMArrPoolTest, CheckFindsOverlapsAndRoomsPastTheEnd) {
  ByteArrayPool pool;
  const int32_t a = pool.AllocRoom(10, 0);
  const int32_t b = pool.AllocRoom(10, 0);
  EXPECT_TRUE(pool.Check());
  const CMMPoolItem kept = *pool.Entry(b);
  // Moves b onto the last 5 bytes of a, so the two rooms overlap.
  pool.Entry(b)->offset = pool.Entry(a)->offset + 5;
  EXPECT_FALSE(pool.Check());
  *pool.Entry(b) = kept;
  // b is the last room, so one extra byte reaches past the end of the data.
  pool.Entry(b)->length = 11;
  EXPECT_FALSE(pool.Check());
  *pool.Entry(b) = kept;
  EXPECT_TRUE(pool.Check());
}

TEST(CMMArrPoolTest, ResetLeavesEntryZeroOnly) {
  ByteArrayPool pool;
  pool.AllocRoom(10, 0);
  // Leaves one room in use and one freed, so Reset has both sorts to drop.
  pool.FreeEntry(pool.AllocRoom(30, 0));
  pool.Reset();
  EXPECT_EQ(pool.EntryCount(), 1);
  EXPECT_EQ(pool.FreeEntryCount(), 0);
  EXPECT_EQ(pool.FreeRuns().Count(), 0);
  EXPECT_EQ(pool.Data().Length(), 0u);
  EXPECT_TRUE(pool.Check());
}

}  // namespace
