/*
 * Checks a growable array of fixed-width elements, and the record table and key list beside it,
 * against expected tables, a std::multiset or a plain linear search. An array constructed with
 * true is kept in order by InsertSorted, using its compare routine or a default order for the
 * element width, while InsertAt writes where it is told and leaves the order to the caller. Large
 * arrays move from the heap to a mapping, so the failure tests make mappings fail and first
 * install a presenter that records the error box. The record table also keeps a list of freed
 * slots, which later additions draw from.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <set>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "core/memory/CMMArray.h"
#include "core/memory/KeyList.h"
#include "core/memory/NodeTable.h"
#include "platform/MemoryMapping.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

struct Pair {
  uint32_t first;
  uint32_t second;
};

#pragma pack(push, 1)
struct IndexEntry {  // 10 bytes: parent, character, value
  uint32_t parent;
  uint16_t character;
  uint32_t value;
};
#pragma pack(pop)

struct Typed {  // 29 bytes
  uint8_t bytes[29];
};

// Without the packing, alignment would pad IndexEntry to 12 bytes, and the tests would no longer
// cover an element width that is not a multiple of four.
static_assert(sizeof(IndexEntry) == 10 && sizeof(Typed) == 29);

// Three-way order by parent, then character. The value field is left out, so two entries that
// differ in it alone count as equal.
int CompareEntries(const IndexEntry& key, const IndexEntry& element) {
  // Packed members are copied out, never bound to references.
  auto a = std::make_tuple(uint32_t{key.parent}, uint16_t{key.character});
  auto b = std::make_tuple(uint32_t{element.parent}, uint16_t{element.character});
  return a < b ? -1 : (b < a ? 1 : 0);
}

// memcmp compares bytes as unsigned values from the first one on, which is also how the std::array
// keys in the random insert test are ordered.
int CompareTyped(const Typed& key, const Typed& element) {
  return std::memcmp(key.bytes, element.bytes, sizeof key.bytes);
}

// Builds an array flagged as sorted, but InsertAt does not check the order, so the values must be
// passed in ascending order if the test goes on to search them.
CMMArray<uint32_t> Words(std::initializer_list<uint32_t> values) {
  CMMArray<uint32_t> array(true);
  for (uint32_t v : values) array.InsertAt(array.Count(), v);
  return array;
}

std::vector<uint32_t> Contents(const CMMArray<uint32_t>& array) {
  std::vector<uint32_t> out;
  for (int32_t i = 0; i < array.Count(); ++i) out.push_back(*array.At(i));
  return out;
}

TEST(CMMArray, NewArrayIsEmpty) {
  CMMArray<uint32_t> array;
  EXPECT_EQ(array.Count(), 0);
  EXPECT_FALSE(array.IsSorted());
  EXPECT_FALSE(array.Block().HasData());
  EXPECT_TRUE(array.Block().IsTemporary());
  EXPECT_EQ(array.Data(), nullptr);
}

// A missing key yields the position where it would be inserted: 25 lies between 20 and 30 and
// gives 2, and 35 gives 3, the count.
TEST(CMMArray, FindSortedPositions) {
  CMMArray<uint32_t> array = Words({10, 20, 30});
  struct Case {
    uint32_t key;
    int32_t position;
    bool found;
  } cases[] = {{35, 3, false}, {30, 2, true},  {5, 0, false}, {10, 0, true},
               {20, 1, true},  {25, 2, false}, {15, 1, false}};
  for (const Case& c : cases) {
    // Starts as the opposite of the expected answer, so a search that leaves the flag unwritten
    // fails in both directions.
    bool found = !c.found;
    EXPECT_EQ(array.FindSorted(c.key, found), c.position) << c.key;
    EXPECT_EQ(found, c.found) << c.key;
  }
  CMMArray<uint32_t> empty(true);
  bool found = true;
  EXPECT_EQ(empty.FindSorted(7, found), 0);
  EXPECT_FALSE(found);
}

// Covers even, odd and very short lengths with keys below, on, between and beyond the elements 10,
// 20, 30 and so on.
TEST(CMMArray, FindSortedOnLongerArrays) {
  for (int32_t count : {1, 2, 3, 4, 7, 100, 101}) {
    CMMArray<uint32_t> array(true);
    for (int32_t i = 0; i < count; ++i) array.InsertAt(i, uint32_t(10 * i + 10));
    for (uint32_t key = 0; key <= uint32_t(10 * count + 15); ++key) {
      bool found = false;
      const int32_t at = array.FindSorted(key, found);
      // The lower bound by arithmetic: with three elements, key 25 gives 24 / 10 = 2 and key 45
      // gives 4, cut to the count 3. The test for keys below 10 keeps key 0 from wrapping around
      // in the unsigned subtraction.
      const int32_t expected = key < 10 ? 0 : std::min<int32_t>(count, (key - 1) / 10);
      EXPECT_EQ(found, key % 10 == 0 && key >= 10 && key <= uint32_t(10 * count));
      EXPECT_EQ(at, found ? int32_t(key / 10 - 1) : expected) << count << " " << key;
    }
  }
}

// The last two arguments are the first position and the length of the range, and the result is a
// position in the whole array. With count 5 the range holds 0 to 40, so key 25 gives 13; with
// count 0 the answer is 10.
TEST(CMMArray, FindWithSearchesARangeByAKeyOfAnotherType) {
  CMMArray<uint32_t> array(true);
  for (uint32_t i = 0; i < 20; ++i) array.InsertAt(int32_t(i), i % 10 * 10);  // two sorted runs
  // The key is wider than the element and signed, so both sides are compared as 64-bit values and
  // -5 sorts below 0 instead of wrapping to a large number.
  auto order = [](int64_t key, uint32_t element) {
    return key < element ? -1 : (key > int64_t(element) ? 1 : 0);
  };
  for (int32_t count : {0, 1, 2, 5, 10}) {
    for (int64_t key = -5; key <= 100; key += 5) {
      bool found = false;
      const int32_t at = array.FindWith(key, found, order, 10, count);
      int32_t expected = 10;
      while (expected < 10 + count && int64_t(*array.At(expected)) < key) ++expected;
      EXPECT_EQ(found, expected < 10 + count && int64_t(*array.At(expected)) == key);
      EXPECT_EQ(at, expected) << count << " " << key;
    }
  }
  // An order that never answers 0 gives the lower bound among equal elements.
  CMMArray<uint32_t> equal(true);
  for (int32_t i = 0; i < 9; ++i) equal.InsertAt(i, i < 3 ? 1 : (i < 7 ? 5 : 9));
  bool found = true;
  // Without a range the whole array is searched. The first 5 stands at position 3, and found must
  // be cleared although an equal element exists, because the order never reports equality.
  EXPECT_EQ(equal.FindWith(5u, found, [](uint32_t k, uint32_t e) { return k <= e ? -1 : 1; }), 3);
  EXPECT_FALSE(found);
}

// Inserts random values in sorted order and checks the result against std::multiset.
template <class T, class KeyOf>
void CheckRandomInserts(typename CMMArray<T>::Compare compare, KeyOf keyOf, uint32_t seed) {
  // A fixed seed makes the sequence the same on each run, so a failure can be repeated.
  std::mt19937 random(seed);
  CMMArray<T> array(true, compare);
  std::multiset<decltype(keyOf(T{}))> expected;
  for (int i = 0; i < 3000; ++i) {
    T value{};
    auto* bytes = reinterpret_cast<unsigned char*>(&value);
    // Seven possible values per byte make duplicates common: a uint16_t has just 49 distinct
    // values for 3000 inserts, so inserting among equal elements is well covered.
    for (size_t b = 0; b < sizeof(T); ++b) bytes[b] = uint8_t(random() % 7);
    const int32_t at = array.InsertSorted(value);
    ASSERT_GE(at, 0);
    // Compares the whole element, not just its key, so the returned position must be that of this
    // very insert even among elements with equal keys.
    ASSERT_EQ(std::memcmp(array.At(at), &value, sizeof(T)), 0);
    expected.insert(keyOf(value));
  }
  ASSERT_EQ(array.Count(), int32_t(expected.size()));
  int32_t i = 0;
  // The multiset walks its keys in ascending order with duplicates kept. Keys alone are compared,
  // since the place of equal elements among themselves is not fixed here.
  for (const auto& key : expected) EXPECT_EQ(keyOf(*array.At(i++)), key) << i;
}

// Elements of 2, 4 and 8 bytes pass no routine and use the default order for their width; those of
// 10 and 29 bytes bring their own.
TEST(CMMArray, RandomSortedInsertsStayOrdered) {
  CheckRandomInserts<uint32_t>(
      nullptr, [](uint32_t v) { return v; }, 1);
  CheckRandomInserts<Pair>(
      nullptr, [](const Pair& p) { return p.second; }, 2);
  CheckRandomInserts<uint16_t>(
      nullptr, [](uint16_t v) { return v; }, 3);
  CheckRandomInserts<IndexEntry>(
      &CompareEntries,
      [](const IndexEntry& e) {
        return std::make_tuple(uint32_t{e.parent}, uint16_t{e.character});
      },
      4);
  CheckRandomInserts<Typed>(
      &CompareTyped,
      [](const Typed& t) {
        std::array<uint8_t, 29> key;
        std::memcpy(key.data(), t.bytes, 29);
        return key;
      },
      5);
}

TEST(CMMArray, DefaultOrdersAreUnsigned) {
  CMMArray<uint32_t> words(true);
  // Read as a signed number this value would be negative and would sort before 1.
  words.InsertSorted(0x80000000u);
  words.InsertSorted(1);
  EXPECT_EQ(*words.At(0), 1u);
  CMMArray<Pair> pairs(true);
  pairs.InsertSorted(Pair{1, 0xF0000000u});
  pairs.InsertSorted(Pair{9, 2});
  EXPECT_EQ(pairs.At(0)->first, 9u);  // by the second word only
}

// A missing compare routine is not noticed at construction but at the first comparison, here when
// the search meets the one stored element.
TEST(CMMArray, WidthWithoutDefaultOrderNeedsACompareRoutine) {
  CMMArray<IndexEntry> array(true);
  array.InsertSorted(IndexEntry{});  // the first element needs no compare
  bool found = false;
  EXPECT_THROW(array.FindSorted(IndexEntry{}, found), std::logic_error);
}

// The default constructor makes an unsorted array, for which InsertSorted simply adds at the end.
TEST(CMMArray, UnsortedInsertSortedAppends) {
  CMMArray<uint32_t> array;
  for (uint32_t v : {30u, 10u, 20u}) array.InsertSorted(v);
  EXPECT_EQ(Contents(array), (std::vector<uint32_t>{30, 10, 20}));
}

// Positions from 0 up to and including the count are valid, the count itself meaning append. With
// six elements, 7 is refused with -1 and nothing changes.
TEST(CMMArray, InsertAtReturnsItsPosition) {
  CMMArray<uint32_t> array = Words({1, 2, 3});
  EXPECT_EQ(array.InsertAt(0, 100), 0);
  EXPECT_EQ(array.InsertAt(2, 200), 2);
  EXPECT_EQ(array.InsertAt(5, 300), 5);
  EXPECT_EQ(Contents(array), (std::vector<uint32_t>{100, 1, 200, 2, 3, 300}));
  EXPECT_EQ(array.InsertAt(7, 9), -1);
  EXPECT_EQ(array.InsertAt(-1, 9), -1);
  EXPECT_EQ(array.Count(), 6);
}

// The arguments are the start and the number of elements to remove. A number reaching past the end
// is cut short, but a start at or past the count is refused. Removing everything also releases the
// block, which any other removal keeps.
TEST(CMMArray, RemoveAt) {
  struct Case {
    const char* name;
    int32_t i, k;
    bool result;
    std::vector<uint32_t> left;
    bool blockKept;
  } cases[] = {
      {"whole array", 0, 5, true, {}, false},
      {"from 0 past the end", 0, 9, true, {}, false},
      {"tail", 2, 3, true, {1, 2}, true},
      {"tail past the end", 3, 10, true, {1, 2, 3}, true},
      {"second-to-last", 3, 1, true, {1, 2, 3, 5}, true},
      {"inner run", 1, 2, true, {1, 4, 5}, true},
      {"at the count", 5, 1, false, {1, 2, 3, 4, 5}, true},
      {"past the count", 9, 1, false, {1, 2, 3, 4, 5}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMMArray<uint32_t> array = Words({1, 2, 3, 4, 5});
    EXPECT_EQ(array.RemoveAt(c.i, c.k), c.result);
    EXPECT_EQ(Contents(array), c.left);
    EXPECT_EQ(array.Block().HasData(), c.blockKept);
  }
}

TEST(CMMArray, AtGivesNoneOutsideTheCount) {
  CMMArray<uint32_t> array = Words({7, 8});
  EXPECT_EQ(array.At(-1), nullptr);
  EXPECT_EQ(array.At(2), nullptr);
  EXPECT_EQ(array.AtNoLock(2), nullptr);
  ASSERT_NE(array.At(1), nullptr);
  EXPECT_EQ(*array.AtNoLock(1), 8u);
  EXPECT_EQ(array.Data(), array.At(0));
}

// Shrinking keeps the block. A failed growth returns null, shows one box and leaves count and
// contents as they were, whereas a negative count is a caller error and throws.
TEST(CMMArray, ResizeGrowsShrinksAndReportsAFailedGrowth) {
  testsupport::ScriptedPresenter presenter;
  CMMArray<uint32_t> array = Words({1, 2, 3});
  ASSERT_NE(array.Resize(10), nullptr);
  EXPECT_EQ(array.Count(), 10);
  ASSERT_NE(array.Resize(2), nullptr);
  EXPECT_EQ(array.Count(), 2);
  EXPECT_TRUE(array.Block().HasData());
  {
    platform::ScopedMapFailure failure;
    EXPECT_EQ(array.Resize(5'000'000), nullptr);  // would need a mapping
  }
  EXPECT_EQ(array.Count(), 2);
  EXPECT_EQ(Contents(array), (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(presenter.Asked().size(), 1u);
  EXPECT_THROW(array.Resize(-1), std::invalid_argument);
}

TEST(CMMArray, FailedInsertChangesNothing) {
  testsupport::ScriptedPresenter presenter;
  CMMArray<uint32_t> array(true);
  ASSERT_NE(array.Resize(4'000'000), nullptr);  // then filled to the block's capacity
  // Raising the count to the full capacity leaves no spare room, so the inserts below must grow
  // the block and run into the mapping failure.
  ASSERT_TRUE(array.Resize(int32_t(array.Block().Capacity() / 4)));
  const int32_t count = array.Count();
  platform::ScopedMapFailure failure;
  EXPECT_EQ(array.InsertAt(0, 5), -1);
  EXPECT_EQ(array.InsertSorted(5), -1);
  EXPECT_EQ(array.Count(), count);
}

TEST(CMMArray, GrowsAcrossTheHeapLimitIntoAMapping) {
  CMMArray<uint32_t> array(true);
  for (uint32_t i = 0; i < 5'000'000; ++i) ASSERT_EQ(array.InsertSorted(i), int32_t(i));
  EXPECT_EQ(array.Block().Form(), BlockForm::kMapping);
  // 4,194,304 elements of 4 bytes are exactly 16,777,216 bytes, so the middle two positions lie on
  // either side of the heap limit. They and the first element show that the move lost nothing.
  for (uint32_t i : {0u, 1u, 4'194'303u, 4'194'304u, 4'999'999u}) EXPECT_EQ(*array.At(i), i);
}

struct Record {
  uint32_t number;
  uint8_t rest[60];
};

Record MakeRecord(uint32_t number) {
  Record r{};
  r.number = number;
  // The last byte repeats the low byte of the number, so a record copied only in part is noticed.
  r.rest[59] = uint8_t(number);
  return r;
}

// Reserve makes room for a total number of elements without changing the count. Doubling from
// 65,536 bytes passes the needed 25.6 MB at 33,554,432 after nine steps, which fits the bound of
// 12; growing by a fixed 65,536 bytes would take hundreds.
TEST(CMMArray, ReserveDoublesTheRoomSoThatAppendsRarelyMoveTheData) {
  CMMArray<Record> array;
  EXPECT_TRUE(array.Reserve(0));
  EXPECT_FALSE(array.Block().HasData());
  uint64_t capacity = 0;
  int growths = 0;
  for (uint32_t i = 0; i < 400'000; ++i) {  // 25.6 MB: the heap, then a mapping
    ASSERT_TRUE(array.Reserve(int32_t(i) + 1));
    ASSERT_EQ(array.Count(), int32_t(i));
    ASSERT_EQ(array.InsertAt(int32_t(i), MakeRecord(i)), int32_t(i));
    if (array.Block().Capacity() != capacity) {
      // The first block has no earlier capacity to be compared with.
      if (capacity != 0) {
        EXPECT_GE(array.Block().Capacity(), 2 * capacity) << "at " << i;
      }
      capacity = array.Block().Capacity();
      ++growths;
    }
  }
  EXPECT_EQ(array.Block().Form(), BlockForm::kMapping);
  EXPECT_LE(growths, 12);
  // At 64 bytes a record, 1,023 is the last one in the first 65,536 bytes, and 262,143 and 262,144
  // lie on either side of 16,777,216 bytes.
  for (uint32_t i : {0u, 1'023u, 262'143u, 262'144u, 399'999u}) {
    EXPECT_EQ(array.At(int32_t(i))->number, i);
    EXPECT_EQ(array.At(int32_t(i))->rest[59], uint8_t(i));
  }
}

// Unlike InsertAt, this moves no element. Setting position 5 of a three-element array raises the
// count to 6 and fills positions 3 and 4 with zeros.
TEST(CMMArray, SetAtOverwritesOrGrowsWithZeros) {
  CMMArray<uint32_t> array = Words({1, 2, 3});
  EXPECT_EQ(array.SetAt(1, 20), 1);
  EXPECT_EQ(array.SetAt(5, 60), 5);
  EXPECT_EQ(Contents(array), (std::vector<uint32_t>{1, 20, 3, 0, 0, 60}));
  EXPECT_EQ(array.SetAt(-1, 9), -1);
  EXPECT_EQ(array.Count(), 6);
}

TEST(NodeTable, FreeSlotZeroesListsShortensOrEmpties) {
  NodeTable<Record> table;
  for (uint32_t i = 0; i < 4; ++i) table.AppendRecord(MakeRecord(i + 1));
  EXPECT_TRUE(table.FreeSlot(1));
  EXPECT_EQ(table.RecordAt(1)->number, 0u);
  EXPECT_EQ(Contents(table.FreeList()), (std::vector<uint32_t>{1}));
  EXPECT_TRUE(table.FreeSlot(3));  // the last one: the table shortens
  EXPECT_EQ(table.Count(), 3);
  EXPECT_EQ(table.FreeList().Count(), 1);
  // Slot 3 went away when the table shortened, so freeing it again is refused.
  EXPECT_FALSE(table.FreeSlot(3));
  // Freeing slot 0 empties the table and its free list, even though slot 2 still holds a record.
  EXPECT_TRUE(table.FreeSlot(0));
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.FreeList().Count(), 0);
}

TEST(NodeTable, AddRecordReusesTheMostRecentlyFreedNumber) {
  NodeTable<Record> table;
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(table.AppendRecord(MakeRecord(i)), int32_t(i));
  // The free list is filled by hand, with 3 as the later entry. Numbers are taken from its end, so
  // 3 is used before 1, and once it is empty the next record is appended as number 4.
  table.FreeList().InsertAt(0, 1);
  table.FreeList().InsertAt(1, 3);
  EXPECT_EQ(table.AddRecord(MakeRecord(30)), 3);
  EXPECT_EQ(table.AddRecord(MakeRecord(10)), 1);
  EXPECT_EQ(table.AddRecord(MakeRecord(40)), 4);
  EXPECT_EQ(table.FreeList().Count(), 0);
  EXPECT_EQ(table.Count(), 5);
  EXPECT_EQ(table.RecordAt(3)->number, 30u);
  EXPECT_EQ(table.RecordAt(1)->rest[59], 10);
  EXPECT_EQ(table.RecordAt(4)->number, 40u);
}

// SetRecord writes to existing slots and does not grow the table, so it fails on an empty table
// and at position 3 of three.
TEST(NodeTable, SetRecordResizeAndFree) {
  NodeTable<Record> table;
  EXPECT_FALSE(table.SetRecord(0, MakeRecord(1)));
  ASSERT_NE(table.ResizeRecords(3), nullptr);
  EXPECT_TRUE(table.SetRecord(2, MakeRecord(7)));
  EXPECT_FALSE(table.SetRecord(3, MakeRecord(8)));
  EXPECT_EQ(table.RecordAt(2)->number, 7u);
  EXPECT_EQ(table.RecordAt(3), nullptr);
  table.FreeList().InsertAt(0, 2);
  NodeTableFree(table);
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.FreeList().Count(), 0);
  EXPECT_EQ(table.RecordAt(0), nullptr);
}

// Up to a capacity of 256 the list grows by 16; above that it grows by a sixteenth of the
// capacity, rounded down. Each pair in seen is the count at which a new capacity first appeared.
TEST(KeyList, GrowsBySixteenThenByASixteenth) {
  KeyList list;
  std::vector<std::pair<int32_t, int32_t>> seen;  // (count after push, capacity)
  int32_t lastCapacity = 0;
  for (uint32_t i = 0; i < 400; ++i) {
    const int32_t count = list.Push(i);
    EXPECT_EQ(count, int32_t(i) + 1);
    if (list.Capacity() != lastCapacity) seen.emplace_back(count, lastCapacity = list.Capacity());
  }
  std::vector<std::pair<int32_t, int32_t>> expected;
  // A step comes with the push that no longer fits: capacity 32 appears at count 17, which is 32 -
  // 15.
  for (int32_t c = 16; c <= 272; c += 16) expected.emplace_back(c - 15, c);
  expected.emplace_back(273, 289);  // 272 > 256: grows by 272 / 16 = 17
  expected.emplace_back(290, 307);  // 289 / 16 = 18
  expected.emplace_back(308, 326);  // 307 / 16 = 19
  expected.emplace_back(327, 346);
  expected.emplace_back(347, 367);
  expected.emplace_back(368, 389);
  expected.emplace_back(390, 413);
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(list.At(399), 399u);
  // Positions from the count up to the capacity read as the empty key; from the capacity on, here
  // 413, reading throws.
  EXPECT_EQ(list.At(400), KeyList::kEmptyKey);
  EXPECT_EQ(list.At(412), 0xC0000000u);
  EXPECT_THROW(list.At(413), std::invalid_argument);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 0);
  EXPECT_EQ(list.Push(5), 1);
}

}  // namespace
