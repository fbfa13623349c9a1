/*
 * Checks a table of intervals, each packed with its start and length into one 64-bit record.
 * Lookups go from a key to the interval that holds it and to its neighbours, with -1 or a zero
 * record for "none". The table is filled by Assign or by Load from a file of eight-byte records,
 * and the keys of real moments count seconds.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "astro/sky/CIntervalTable.h"
#include "tests/support/TempHome.h"

namespace {

// The start takes the low 40 bits and the length the 24 above, so a start of 2^40 or more would
// spill into the length.
uint64_t Record(uint64_t start, uint64_t length) { return start | (length << 40); }

// Writes the low byte first whatever the machine's own order, then filler that can stand for an
// incomplete record.
void WriteRecords(const std::filesystem::path& path, const std::vector<uint64_t>& records,
                  size_t extraBytes) {
  std::ofstream out(path, std::ios::binary);
  for (uint64_t record : records) {
    for (int b = 0; b < 8; ++b) {
      out.put(static_cast<char>((record >> (8 * b)) & 0xFF));
    }
  }
  for (size_t i = 0; i < extraBytes; ++i) {
    out.put('\x7F');
  }
}

TEST(CIntervalTableTest, LookupsByKey) {
  CIntervalTable table;
  table.Assign({Record(100, 10), Record(110, 0), Record(200, 50)});
  struct Case {
    uint64_t key;
    int index;
  };
  // An interval of length 10 from 100 ends at 109, while one of length 0 still holds its own
  // start, 110.
  const Case cases[] = {{99, -1},  {100, 0}, {109, 0}, {110, 1},  {111, -1},
                        {199, -1}, {200, 2}, {249, 2}, {250, -1}, {0, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(table.IndexOf(c.key), c.index) << c.key;
    EXPECT_EQ(table.RecordAt(c.key), table.RecordAtIndex(c.index)) << c.key;
  }
  EXPECT_EQ(table.RecordAfter(105), Record(110, 0));
  EXPECT_EQ(table.RecordBefore(105), 0u);
  EXPECT_EQ(table.RecordBefore(220), Record(110, 0));
  EXPECT_EQ(table.RecordAfter(220), 0u);
  // Neighbours are those of the interval holding the key: 150 lies in a gap, so it has none,
  // although 200 follows.
  EXPECT_EQ(table.RecordAfter(150), 0u);
  EXPECT_EQ(table.RecordAtIndex(3), 0u);
  EXPECT_EQ(CIntervalTable::End(Record(200, 50)), 249u);
  // An interval of length 0 has no end, reported as 0.
  EXPECT_EQ(CIntervalTable::End(Record(110, 0)), 0u);
  EXPECT_EQ(CIntervalTable::Length(Record(200, 50)), 50u);
  EXPECT_EQ(CIntervalTable::Start(Record(0xFFFFFFFFFFull, 0xFFFFFF)), 0xFFFFFFFFFFull);
}

TEST(CIntervalTableTest, KeyOfAMoment) {
  // Julian date 2451545.0 is 2000-01-01 12:00.
  EXPECT_EQ(CIntervalTable::KeyOf(2000, 1, 1, 12, 0, 0), 2451545ull * 86400);
  EXPECT_EQ(CIntervalTable::KeyOf(2000, 1, 1, 12, 0, 1), 2451545ull * 86400 + 1);
}

TEST(CIntervalTableTest, LoadingReadsWholeRecords) {
  const auto folder = testsupport::MakeScratchFolder("intervals");
  const std::vector<uint64_t> records = {Record(5, 1), Record(0x123456789Aull, 0xABCDEF)};
  WriteRecords(folder / "two.bin", records, 7);
  CIntervalTable table;
  ASSERT_TRUE(table.Load((folder / "two.bin").u16string()));
  ASSERT_EQ(table.Count(), 2);
  EXPECT_EQ(table.RecordAtIndex(1), records[1]);
  WriteRecords(folder / "short.bin", {}, 7);
  EXPECT_FALSE(table.Load((folder / "short.bin").u16string()));
  EXPECT_EQ(table.Count(), 0);
  // Filling the table again lets the failed load show that it empties the table.
  table.Assign(records);
  EXPECT_FALSE(table.Load((folder / "missing.bin").u16string()));
  EXPECT_EQ(table.Count(), 0);
}

}  // namespace
