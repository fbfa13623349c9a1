/*
 * Checks how new node ids are made and how they enter the store's index. Time-based ids must stay
 * unique and rising even when the clock does not advance, and random ids take over when the
 * time-based maker fails. The scoped helpers replace the clock or force the failure for one case
 * only.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "core/memory/StoreLock.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeIds.h"
#include "platform/IdMaker.h"

namespace {

uint32_t Word0(const NodeId& id) {
  uint32_t word;
  std::memcpy(&word, id.data(), 4);
  return word;
}

TEST(NodeIdsTest, FreshIdsAreVersionOneWithAPrivateNodeNumber) {
  std::set<NodeId> seen;
  NodeId first;
  NewGuid(first);
  uint32_t previous = Word0(first);
  for (int i = 0; i < 10'000; ++i) {
    NodeId id;
    NewGuid(id);
    // The high half of byte 7 is the version and the top two bits of byte 8 are the variant.
    EXPECT_EQ(id[7] >> 4, 1);
    EXPECT_EQ(id[8] & 0xC0, 0x80);
    EXPECT_EQ(std::memcmp(id.data() + 10, first.data() + 10, 6), 0);
    // The lowest bit of the first node byte is the multicast bit, which no real network card
    // address has set.
    EXPECT_EQ(id[10] & 0x01, 0x01);
    EXPECT_TRUE(seen.insert(id).second);
    EXPECT_GT(Word0(id), previous);
    previous = Word0(id);
  }
}

TEST(NodeIdsTest, IdsRiseWhenTheClockStandsStillOrGoesBack) {
  uint64_t now = 0x01E0000000000000ULL;
  platform::ScopedIdTime clock([&] { return now; });
  NodeId id;
  NewGuid(id);
  uint32_t previous = Word0(id);
  for (int i = 0; i < 100; ++i) {
    // Otherwise the clock stands still, so neither a repeated nor an earlier time may lower the
    // next id.
    if (i % 10 == 0) now -= 1000;  // set back
    NewGuid(id);
    ASSERT_GT(Word0(id), previous);
    previous = Word0(id);
  }
}

TEST(NodeIdsTest, AFailingTimeMakerGivesRandomIds) {
  platform::ScopedIdMakerFailure failing;
  NodeId a, b;
  NewGuid(a);
  NewGuid(b);
  EXPECT_EQ(a[7] >> 4, 4);
  EXPECT_EQ(a[8] & 0xC0, 0x80);
  EXPECT_NE(a, b);
}

TEST(NodeIdsTest, NewNodeHandleIndexesByIdOnly) {
  StoreLockGuard lock;
  CMMValPool& store = ValuePool();
  // Counted beforehand, since a node made without a parent must add nothing to the child index.
  const int32_t children = store.ChildIndex().Count();
  const uint32_t handle = NewNodeHandle();
  ASSERT_NE(handle, 0u);
  bool found = false;
  store.FindIdPos(store.GetNode(handle)->id, found);
  EXPECT_TRUE(found);
  EXPECT_EQ(store.ChildIndex().Count(), children);
  EXPECT_EQ(NodeHandleForId(store.GetNode(handle)->id), handle);
  EXPECT_EQ(NodeHandleForId(NodeId{}), 0u);
}

}  // namespace
