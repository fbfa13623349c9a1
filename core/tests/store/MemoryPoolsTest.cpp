/*
 * Checks what the pools hold right after they are built, and that a reset returns used pools to
 * the same state. Both cases go through one helper that reads the process-wide pools, so the first
 * case holds only while nothing earlier in the process has filled them.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/memory/StoreLock.h"
#include "core/store/MemoryPools.h"

namespace {

void ExpectFreshPools() {
  StoreLockGuard lock;
  const CMMValPool& store = ValuePool();
  // The assertion leaves the helper on failure, because the next line dereferences record 0.
  ASSERT_EQ(store.Nodes().Count(), 1);
  const stNode& null = *store.Nodes().RecordAt(0);
  EXPECT_EQ(null.id, CMMValPool::kNullNodeId);
  EXPECT_EQ(std::memcmp(null.id.data() + 8, "DUMMY\0\0\0", 8), 0);
  EXPECT_EQ(null.value.Kind(), 'o');
  EXPECT_EQ(null.value.Word(0), 0u);
  EXPECT_EQ(null.value.Word(1), 0u);
  EXPECT_EQ(null.memberCount, 0u);
  EXPECT_EQ(store.Nodes().FreeList().Count(), 0);
  ASSERT_EQ(store.IdIndex().Count(), 1);
  EXPECT_EQ(*store.IdIndex().At(0), 0u);
  EXPECT_EQ(store.ChildIndex().Count(), 0);
  ASSERT_EQ(store.Members().Count(), 1);
  EXPECT_EQ(store.Members().At(0)->Kind(), 0);
  EXPECT_EQ(store.Members().At(0)->Key(), 0xC0000000u);
  EXPECT_TRUE(store.Members().FreeRuns().empty());
  ASSERT_EQ(store.Keys().Count(), 1);
  EXPECT_EQ(store.Keys().At(0)->Value(), 0xC0000000u);
  EXPECT_TRUE(store.Keys().FreeRuns().empty());
  EXPECT_EQ(StringPool().UnitCount(), 1);
  EXPECT_EQ(ByteArrays().EntryCount(), 1);
  EXPECT_EQ(ByteArrays().FreeEntryCount(), 0);
  EXPECT_EQ(ByteArrays().Data().Length(), 0u);
  EXPECT_EQ(store.RootNode(), 0u);
}

TEST(MemoryPoolsTest, TheFirstCallBuildsThePools) { ExpectFreshPools(); }

TEST(MemoryPoolsTest, ResetBringsThePoolsBack) {
  {
    StoreLockGuard lock;
    CMMValPool& store = ValuePool();
    // Copied out first, so the argument of AddRecord is not a reference into the table being added
    // to.
    stNode node = *store.Nodes().RecordAt(0);
    store.Nodes().AddRecord(node);
    uint32_t first = 0, count = 0;
    store.Members().InsertAt(first, count, 0, EmptyValue());
    store.Members().InsertAt(first, count, 0, EmptyValue());
    store.Members().RemoveAt(first, count, 0);
    store.Keys().InsertAt(first, count, 0, enS(5));
    store.SetRootNode(1);
    StringPool().Intern(u"text");
    // Allocated and freed at once, so the reset also has to deal with a released entry;
    // FreeEntryCount must be 0 afterwards.
    ByteArrays().FreeEntry(ByteArrays().AllocRoom(10, 0));
  }
  ResetMemoryPools();
  ExpectFreshPools();
}

}  // namespace
