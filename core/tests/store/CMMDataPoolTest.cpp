/*
 * Checks a pool that packs many runs of elements into one shared array, where the caller keeps a
 * run's first element and length and passes both to be rewritten by InsertAt and RemoveAt. The
 * last run grows in place; another run that changes length in the middle moves to a free run of
 * exactly the needed length or to the end of the array, and its old slots go to FreeRuns, which
 * maps length to first element. The closing test plays random edits against plain vectors and then
 * accounts for the slots one by one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "core/memory/StoreLock.h"
#include "core/store/CJValue.h"
#include "core/store/CMMDataPool.h"
#include "core/store/enS.h"

namespace {

// The caller's side of a run. Count 0 means no run, and first is then 0, the element that belongs
// to nobody.
struct Span {
  uint32_t first = 0;
  uint32_t count = 0;
};

// Reads through At element by element, so a run of count 0 gives an empty vector without touching
// the pool.
std::vector<uint32_t> Contents(const CMMDataPool<enS>& pool, const Span& run) {
  std::vector<uint32_t> keys;
  for (uint32_t i = 0; i < run.count; ++i) keys.push_back(*pool.At(run.first + i));
  return keys;
}

// Makes a run that is not the last of the array: another run follows it.
Span RunOf(CMMDataPool<enS>& pool, std::vector<uint32_t> keys, Span* after = nullptr) {
  Span run;
  // Position run.count appends. The call rewrites run, so the next key goes to wherever the run
  // stands by then.
  for (uint32_t key : keys) EXPECT_TRUE(pool.InsertAt(run.first, run.count, run.count, key));
  if (after) {
    // The new run takes the slot behind, which stops the first run from growing in place.
    EXPECT_TRUE(pool.InsertAt(after->first, after->count, 0, 99));
  }
  return run;
}

TEST(CMMDataPoolTest, ElementZeroIsTheEmptyElement) {
  CMMDataPool<CJValue> members(EmptyValue());
  ASSERT_EQ(members.Count(), 1);
  EXPECT_EQ(members.At(0)->Kind(), 0);
  EXPECT_EQ(members.At(0)->Key(), 0xC0000000u);
  CMMDataPool<enS> keys(enS(enS::kEmpty));
  EXPECT_EQ(keys.At(0)->Value(), 0xC0000000u);
  EXPECT_TRUE(keys.FreeRuns().empty());
  EXPECT_EQ(keys.At(1), nullptr);
}

TEST(CMMDataPoolTest, AnInnerInsertMovesARunThatIsNotTheLast) {
  CMMDataPool<enS> pool(enS(enS::kEmpty));
  Span other;
  Span run = RunOf(pool, {1, 2}, &other);
  // Copied because InsertAt overwrites run.first when the run moves.
  const uint32_t oldFirst = run.first;
  const int32_t before = pool.Count();
  ASSERT_TRUE(pool.InsertAt(run.first, run.count, 1, 7));
  EXPECT_EQ(Contents(pool, run), (std::vector<uint32_t>{1, 7, 2}));
  // The run held elements 1 and 2 and the other run element 3, so Count was 4. Three keys need a
  // new place: elements 4 to 6, and Count becomes 7.
  EXPECT_EQ(run.first, uint32_t(before));
  EXPECT_EQ(pool.Count(), before + 3);
  // The old run of 2 waits for a request of exactly 2.
  ASSERT_EQ(pool.FreeRuns().size(), 1u);
  EXPECT_EQ(pool.FreeRuns().find(2)->second, oldFirst);

  Span blocker;
  Span pair = RunOf(pool, {1}, &blocker);                      // a run of 1, not the last
  ASSERT_TRUE(pool.InsertAt(pair.first, pair.count, 1, 2));  // needs 2: takes the old run
  // The pair stood at element 7 with its blocker at 8. Growing to two keys takes elements 1 and 2,
  // the free run left by the first move, instead of the array's end.
  EXPECT_EQ(pair.first, oldFirst);
  const uint32_t runOf3 = run.first;
  ASSERT_TRUE(pool.InsertAt(run.first, run.count, 3, 8));  // not the last: moves to a run of 4
  EXPECT_EQ(pool.FreeRuns().find(3)->second, runOf3);
  ASSERT_TRUE(pool.InsertAt(pair.first, pair.count, 0, 0));  // needs 3: takes the free 3
  EXPECT_EQ(pair.first, runOf3);
  EXPECT_EQ(Contents(pool, pair), (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_EQ(Contents(pool, run), (std::vector<uint32_t>{1, 7, 2, 8}));
}

TEST(CMMDataPoolTest, TheLastRunGrowsInPlace) {
  CMMDataPool<enS> pool(enS(enS::kEmpty));
  Span run = RunOf(pool, {1, 2});
  const uint32_t first = run.first;
  const int32_t before = pool.Count();
  const size_t freeRuns = pool.FreeRuns().size();
  ASSERT_TRUE(pool.InsertAt(run.first, run.count, 1, 7));
  // Elements 1 and 2 end the array, so one more slot at the end is enough: Count goes from 3 to 4,
  // nothing moves and nothing is freed.
  EXPECT_EQ(run.first, first);
  EXPECT_EQ(pool.Count(), before + 1);
  EXPECT_EQ(pool.FreeRuns().size(), freeRuns);
  EXPECT_EQ(Contents(pool, run), (std::vector<uint32_t>{1, 7, 2}));
}

TEST(CMMDataPoolTest, ANodeWithoutARunGetsARunOfOne) {
  CMMDataPool<enS> pool(enS(enS::kEmpty));
  Span run;
  // With count 0 the only valid position is 0; the refused call must leave the span as it was for
  // the next line.
  EXPECT_FALSE(pool.InsertAt(run.first, run.count, 1, 5));
  ASSERT_TRUE(pool.InsertAt(run.first, run.count, 0, 5));
  EXPECT_EQ(run.first, 1u);
  EXPECT_EQ(run.count, 1u);
  EXPECT_TRUE(pool.FreeRuns().empty());
}

TEST(CMMDataPoolTest, RemoveAtReturnsSlotsAndRuns) {
  CMMDataPool<enS> pool(enS(enS::kEmpty));
  Span empty;
  EXPECT_FALSE(pool.RemoveAt(empty.first, empty.count, 0));

  Span one = RunOf(pool, {1});
  const uint32_t oneFirst = one.first;
  EXPECT_FALSE(pool.RemoveAt(one.first, one.count, 1));
  // Taking the last element gives the slot back as a free run of 1 and sets the span to 0 and 0,
  // the state of a node without a run.
  ASSERT_TRUE(pool.RemoveAt(one.first, one.count, 0));
  EXPECT_EQ(one.first, 0u);
  EXPECT_EQ(one.count, 0u);
  EXPECT_EQ(pool.FreeRuns().find(1)->second, oneFirst);

  // A second pool, so that the free run of 1 from above does not enter the counts below.
  CMMDataPool<enS> other(enS(enS::kEmpty));
  Span run = RunOf(other, {1, 2, 3, 4, 5});
  const uint32_t start = run.first;
  ASSERT_TRUE(other.RemoveAt(run.first, run.count, 0));
  // Removing at the front only moves first from 1 to 2; slot 1 becomes a free run and no element
  // is copied elsewhere.
  EXPECT_EQ(run.first, start + 1);
  EXPECT_EQ(other.FreeRuns().find(1)->second, start);
  ASSERT_TRUE(other.RemoveAt(run.first, run.count, 3));
  EXPECT_EQ(Contents(other, run), (std::vector<uint32_t>{2, 3, 4}));
  // Cutting the last element frees slot 5. It stays a separate entry beside slot 1, so length 1
  // now occurs twice.
  EXPECT_EQ(other.FreeRuns().count(1), 2u);
  const int32_t before = other.Count();
  const uint32_t old = run.first;
  ASSERT_TRUE(other.RemoveAt(run.first, run.count, 1));
  EXPECT_EQ(Contents(other, run), (std::vector<uint32_t>{2, 4}));
  // An inner removal leaves two keys, and no free run has length 2, so they go to the end at
  // element 6. The old three slots from element 2 are freed together.
  EXPECT_EQ(run.first, uint32_t(before));
  EXPECT_EQ(other.FreeRuns().find(3)->second, old);
}

TEST(CMMDataPoolTest, AppendsStayLinearInMemory) {
  CMMDataPool<CJValue> appended(EmptyValue());
  Span run;
  CJValue value = EmptyValue();
  for (int i = 0; i < 100'000; ++i) {
    value.SetWord(0, i);
    ASSERT_TRUE(appended.InsertAt(run.first, run.count, run.count, value));
  }
  // Growth in place needs about 100,001 elements. A move on every append would leave runs of 1, 2,
  // 3 and so on behind, far beyond this limit.
  EXPECT_LT(appended.Count(), 200'000);
  EXPECT_EQ(appended.At(run.first + 99'999)->Word(0), 99'999u);
}

TEST(CMMDataPoolTest, FrontInsertsStayLinearInMemory) {
  // Every front insert shifts the whole run: the 4-byte pool keeps the test quicker.
  CMMDataPool<enS> fronted(enS(enS::kEmpty));
  Span front;
  for (uint32_t i = 0; i < 100'000; ++i) ASSERT_TRUE(fronted.InsertAt(front.first, front.count, 0, i));
  EXPECT_LT(fronted.Count(), 200'000);
  // The newest value stands in front and the first one inserted, 0, has been pushed to the back.
  EXPECT_EQ(fronted.At(front.first)->Value(), 99'999u);
  EXPECT_EQ(fronted.At(front.first + 99'999)->Value(), 0u);
}

TEST(CMMDataPoolTest, RandomRunsAgreeWithVectors) {
  CMMDataPool<enS> pool(enS(enS::kEmpty));
  // The fixed seed repeats the same sequence of numbers, so a failing step can be reproduced.
  std::mt19937 random(77);
  constexpr int kRuns = 40;
  std::vector<Span> runs(kRuns);
  std::vector<std::vector<uint32_t>> model(kRuns);
  for (int step = 0; step < 20'000; ++step) {
    const int r = static_cast<int>(random() % kRuns);
    Span& run = runs[r];
    std::vector<uint32_t>& keys = model[r];
    // Two of three draws insert, and an empty run has to insert, so the runs grow on average while
    // still shrinking often enough to feed the free runs.
    if (keys.empty() || random() % 3 != 0) {
      const uint32_t at = static_cast<uint32_t>(random() % (keys.size() + 1));
      const uint32_t key = static_cast<uint32_t>(random());
      ASSERT_TRUE(pool.InsertAt(run.first, run.count, at, key));
      keys.insert(keys.begin() + at, key);
    } else {
      const uint32_t at = static_cast<uint32_t>(random() % keys.size());
      ASSERT_TRUE(pool.RemoveAt(run.first, run.count, at));
      keys.erase(keys.begin() + at);
    }
  }
  // Every element but 0 belongs to exactly one live run or one free run.
  std::vector<int> owner(pool.Count(), 0);
  // Element 0 lies in no run, so it is counted by hand.
  owner[0] = 1;
  for (int r = 0; r < kRuns; ++r) {
    ASSERT_EQ(Contents(pool, runs[r]), model[r]);
    for (uint32_t i = 0; i < runs[r].count; ++i) ++owner[runs[r].first + i];
  }
  for (const auto& [length, first] : pool.FreeRuns()) {
    for (uint32_t i = 0; i < length; ++i) ++owner[first + i];
  }
  // A count of 0 would be a slot lost to both sides; 2 would be a slot given to two runs at once.
  for (size_t i = 0; i < owner.size(); ++i) ASSERT_EQ(owner[i], 1) << "element " << i;
}

}  // namespace
