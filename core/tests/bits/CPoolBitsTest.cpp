/*
 * Exercises a pool of bit-packed elements of one width, in which runs are freed, reused and grown.
 * MakePool gives element i the value 100 + i and then frees the given runs, so the values tell
 * where an element came from after a move. The table-driven tests compare the used range (Count)
 * and the free runs after one operation. Free runs are expected in rising order with neighbours
 * merged, and freeing up to the end shortens the pool and lists no run there.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "core/bits/CPoolBits.h"

namespace {

using Runs = std::vector<stRun>;

}  // namespace

// Stays in the global namespace with stRun, which is why the unnamed namespace is closed around
// it: GoogleTest finds PrintTo by argument-dependent lookup, which does not look into the unnamed
// namespace.
void PrintTo(const stRun& run, std::ostream* out) {
  *out << "{" << run.start << ", " << run.length << "}";
}

namespace {

// A pool of `count` elements, element i holding 100 + i, with `runs` freed in order.
CPoolBits MakePool(uint32_t count, const Runs& runs, uint32_t width = 16) {
  CPoolBits pool(width);
  pool.Allocate(count);
  for (uint32_t i = 0; i < count; ++i) pool.Set(i, 100 + i);
  // A run that ends at the end of the pool lowers Count, so the pool can come back with fewer than
  // `count` elements.
  for (const stRun& run : runs) pool.Free(run.start, run.length);
  return pool;
}

std::vector<uint32_t> Elements(const CPoolBits& pool, uint32_t start, uint32_t count) {
  std::vector<uint32_t> values;
  for (uint32_t i = 0; i < count; ++i) values.push_back(pool.Get(start + i));
  return values;
}

TEST(CPoolBitsTest, WidthsAndByteSizes) {
  CPoolBits pool(16, 32);
  EXPECT_EQ(pool.Width(), 16u);
  EXPECT_EQ(pool.NominalWidth(), 32u);
  // Five 16-bit elements are 80 bits, or 10 bytes, plus a constant 3. The nominal width does not
  // enter into it.
  EXPECT_EQ(pool.ByteSize(5), 13u);
  EXPECT_EQ(pool.ByteSize(0), 3u);
  EXPECT_EQ(CPoolBits(13).NominalWidth(), 13u);
  EXPECT_EQ(CPoolBits(13).ByteSize(3), 8u);  // 39 bits -> 5 bytes + 3
  EXPECT_THROW(CPoolBits(0), std::invalid_argument);
  EXPECT_THROW(CPoolBits(33), std::invalid_argument);
}

TEST(CPoolBitsTest, ThirteenBitElementsAcrossByteBoundaries) {
  CPoolBits pool(13);
  pool.Allocate(40);
  // The bits above the low 13 are set on purpose: Set has to drop them, or they would spoil the
  // next element.
  for (uint32_t i = 0; i < 40; ++i) pool.Set(i, (i * 397 + 5) | 0xFFFFE000u);
  for (uint32_t i = 0; i < 40; ++i) ASSERT_EQ(pool.Get(i), (i * 397 + 5) & 0x1FFF) << i;
  // Element 17 starts at bit 221 and reaches across three bytes, sharing the first with element 16
  // and the last with element 18.
  pool.Set(17, 0x1FFF);
  pool.Set(18, 0);
  EXPECT_EQ(pool.Get(16), (16 * 397 + 5) & 0x1FFFu);
  EXPECT_EQ(pool.Get(17), 0x1FFFu);
  EXPECT_EQ(pool.Get(18), 0u);
  EXPECT_EQ(pool.Get(19), (19 * 397 + 5) & 0x1FFFu);
  EXPECT_THROW(pool.Get(40), std::invalid_argument);
  EXPECT_THROW(pool.Set(40, 1), std::invalid_argument);
}

TEST(CPoolBitsTest, MoveHandlesOverlapBothWaysAndCopyDoesNot) {
  struct Case {
    uint32_t dst, src, n;
    std::vector<uint32_t> expected;
  };
  // Moving 0..4 up to 2..6 gives the expected values only if the last element goes first; moving
  // 3..7 down to 0..4 needs the opposite order.
  const Case cases[] = {
      {2, 0, 5, {100, 101, 100, 101, 102, 103, 104, 107, 108, 109}},
      {0, 3, 5, {103, 104, 105, 106, 107, 105, 106, 107, 108, 109}},
      {4, 4, 3, {100, 101, 102, 103, 104, 105, 106, 107, 108, 109}},
  };
  for (const Case& c : cases) {
    CPoolBits pool = MakePool(10, {}, 13);
    pool.Move(c.dst, c.src, c.n);
    EXPECT_EQ(Elements(pool, 0, 10), c.expected) << c.dst << " " << c.src;
  }
  CPoolBits pool = MakePool(10, {}, 13);
  pool.Copy(6, 0, 3);
  EXPECT_EQ(Elements(pool, 6, 3), (std::vector<uint32_t>{100, 101, 102}));
  EXPECT_THROW(pool.Move(8, 0, 3), std::invalid_argument);
}

TEST(CPoolSpaceTest, Free) {
  struct Case {
    const char* name;
    uint32_t count;
    Runs runs;
    stRun freed;
    uint32_t countAfter;
    Runs runsAfter;
  };
  const Runs two = {{5, 2}, {12, 3}};
  // Elements 5..6 and 12..14 are free at the start. Freeing 7..11 joins both runs into {5, 10}.
  // Freeing 15..19 joins the last run and reaches the end, so Count falls to 12. A start equal to
  // that of a free run changes nothing, even with another length.
  const Case cases[] = {
      {"where a free run starts", 20, two, {5, 2}, 20, two},
      {"where a free run starts, shorter", 20, two, {12, 1}, 20, two},
      {"after a free run", 20, two, {7, 2}, 20, {{5, 4}, {12, 3}}},
      {"between two free runs", 20, two, {7, 5}, 20, {{5, 10}}},
      {"before a free run", 20, two, {10, 2}, 20, {{5, 2}, {10, 5}}},
      {"before a free run from 0", 20, two, {0, 5}, 20, {{0, 7}, {12, 3}}},
      {"apart", 20, two, {1, 3}, 20, {{1, 3}, {5, 2}, {12, 3}}},
      {"apart, at the end", 20, two, {18, 2}, 18, two},
      {"after the last free run to the end", 20, two, {15, 5}, 12, {{5, 2}}},
      {"nothing", 20, two, {9, 0}, 20, two},
  };
  for (const Case& c : cases) {
    CPoolBits pool = MakePool(c.count, c.runs);
    ASSERT_EQ(pool.FreeRuns(), c.runs) << c.name;
    pool.Free(c.freed.start, c.freed.length);
    EXPECT_EQ(pool.Count(), c.countAfter) << c.name;
    EXPECT_EQ(pool.FreeRuns(), c.runsAfter) << c.name;
  }
}

TEST(CPoolSpaceTest, FreeingDownToZeroClearsThePool) {
  // In the first pool 0..3 are already free and freeing 4..9 completes it; the second is freed in
  // one call. Both give up their storage.
  for (const Runs& runs : {Runs{{0, 4}}, Runs{}}) {
    CPoolBits pool = MakePool(10, runs);
    pool.Free(runs.empty() ? 0 : 4, runs.empty() ? 10 : 6);
    EXPECT_EQ(pool.Count(), 0u);
    EXPECT_EQ(pool.Capacity(), 0u);
    EXPECT_TRUE(pool.FreeRuns().empty());
  }
  CPoolBits pool = MakePool(10, {});
  EXPECT_THROW(pool.Free(8, 3), std::invalid_argument);
}

TEST(CPoolSpaceTest, ZeroFlagClearsFreedElements) {
  for (bool zero : {true, false}) {
    CPoolBits pool(8, 0, zero);
    pool.Allocate(6);
    for (uint32_t i = 0; i < 6; ++i) pool.Set(i, 0xA0 + i);
    pool.Free(1, 2);
    // A freed element can still be read: it holds 0 with the flag set and its old value otherwise.
    EXPECT_EQ(pool.Get(1), zero ? 0u : 0xA1u);
    EXPECT_EQ(pool.Get(3), 0xA3u);
  }
}

TEST(CPoolSpaceTest, InsertAt) {
  struct Case {
    const char* name;
    Runs runs;  // freed from a pool of 20
    uint32_t start, count, pos;
    uint32_t newStart, poolCount;
    Runs runsAfter;
  };
  // In "first fit" the run 5..7 needs 4 places: {1, 2} is too short, so it goes to 12..15, leaves
  // {16, 2} and frees {5, 3}. A run at the end, 17..19, grows in place in the row that has a free
  // run elsewhere, but is copied to 20 in the row without free runs.
  const Case cases[] = {
      {"grows into the following free run", {{8, 4}}, 5, 3, 1, 5, 20, {{9, 3}}},
      {"takes the whole following free run", {{8, 1}}, 5, 3, 3, 5, 20, {}},
      {"extends at the end of the used range", {{2, 1}}, 17, 3, 0, 17, 21, {{2, 1}}},
      {"moves into the free run before", {{3, 2}}, 5, 3, 1, 3, 20, {{7, 1}}},
      {"moves one down", {{4, 1}}, 5, 3, 2, 4, 20, {}},
      {"first fit", {{1, 2}, {12, 6}}, 5, 3, 1, 12, 20, {{1, 2}, {5, 3}, {16, 2}}},
      {"first fit of the exact length", {{12, 4}}, 5, 3, 0, 12, 20, {{5, 3}}},
      {"appends when nothing fits", {{1, 1}}, 5, 3, 3, 20, 24, {{1, 1}, {5, 3}}},
      {"appends without free runs", {}, 5, 3, 1, 20, 24, {{5, 3}}},
      {"appends at the end without free runs", {}, 17, 3, 1, 20, 24, {{17, 3}}},
      {"empty run takes a free run's front", {{3, 2}}, 0, 0, 0, 3, 20, {{4, 1}}},
      {"empty run appends", {}, 0, 0, 0, 20, 21, {}},
  };
  for (const Case& c : cases) {
    CPoolBits pool = MakePool(20, c.runs);
    // Read before the call, since InsertAt may move the run and free its old place.
    std::vector<uint32_t> expected = Elements(pool, c.start, c.count);
    expected.insert(expected.begin() + c.pos, 99);
    uint32_t count = c.count;
    const uint32_t newStart = pool.InsertAt(c.start, count, c.pos, 99);
    EXPECT_EQ(newStart, c.newStart) << c.name;
    EXPECT_EQ(count, c.count + 1) << c.name;
    EXPECT_EQ(pool.Count(), c.poolCount) << c.name;
    EXPECT_EQ(pool.FreeRuns(), c.runsAfter) << c.name;
    EXPECT_EQ(Elements(pool, newStart, count), expected) << c.name;
  }
}

TEST(CPoolSpaceTest, Realloc) {
  struct Case {
    const char* name;
    Runs runs;  // freed from a pool of 20
    uint32_t newLength, start, oldLength;
    uint32_t result, poolCount;
    Runs runsAfter;
  };
  // Growing 5..7 to 7 elements fits when {3, 2} and {8, 2} give 2 + 3 + 2 = 7; the run then starts
  // at 3. With {4, 1} and {8, 2} there are only 6 places, so {11, 8} is used and {18, 1} is left.
  const Case cases[] = {
      {"same length", {{12, 1}}, 3, 5, 3, 5, 20, {{12, 1}}},
      {"shorter frees the tail", {{12, 1}}, 1, 5, 3, 5, 20, {{6, 2}, {12, 1}}},
      {"longer over the free runs on both sides", {{3, 2}, {8, 2}}, 7, 5, 3, 3, 20, {}},
      {"longer: too little on both sides",
       {{4, 1}, {8, 2}, {11, 8}},
       7,
       5,
       3,
       11,
       20,
       {{4, 1}, {8, 2}, {18, 1}}},
      {"longer by more than the free run before",
       {{3, 2}, {10, 8}},
       6,
       5,
       3,
       10,
       20,
       {{3, 2}, {16, 2}}},
      {"shorter without free runs appends", {}, 2, 5, 3, 20, 22, {}},
  };
  for (const Case& c : cases) {
    CPoolBits pool = MakePool(20, c.runs);
    EXPECT_EQ(pool.Realloc(c.newLength, c.start, c.oldLength), c.result) << c.name;
    EXPECT_EQ(pool.Count(), c.poolCount) << c.name;
    EXPECT_EQ(pool.FreeRuns(), c.runsAfter) << c.name;
  }
}

TEST(CPoolBitsTest, NarrowKeepsElementsAndFreeRuns) {
  CPoolBits pool(32);
  pool.Allocate(30);
  // The largest value is 29 * 1000 / 29 = 1000, which needs 10 bits and so sets the narrowed
  // width.
  for (uint32_t i = 0; i < 30; ++i) pool.Set(i, i * 1000 / 29);
  pool.Free(3, 4);
  pool.Free(10, 1);
  const auto narrow = pool.Narrow();
  ASSERT_NE(narrow, nullptr);
  EXPECT_EQ(narrow->Width(), 10u);
  EXPECT_EQ(narrow->NominalWidth(), 32u);
  EXPECT_EQ(narrow->Count(), 30u);
  EXPECT_EQ(narrow->Capacity(), 30u);
  EXPECT_EQ(narrow->FreeRuns(), pool.FreeRuns());
  EXPECT_EQ(Elements(*narrow, 0, 30), Elements(pool, 0, 30));
  EXPECT_EQ(narrow->Get(29), 1000u);

  // With bit 31 in use the width cannot drop below 32, and Narrow gives null; for 0x7FFFFFFF 31
  // bits are enough.
  pool.Set(20, 0x80000000u);
  EXPECT_EQ(pool.Narrow(), nullptr);
  pool.Set(20, 0x7FFFFFFFu);
  ASSERT_NE(pool.Narrow(), nullptr);
  EXPECT_EQ(pool.Narrow()->Width(), 31u);
}

}  // namespace
