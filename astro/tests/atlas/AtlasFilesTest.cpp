/*
 * Writes sample atlas records and a word dictionary to memory, then loads the bytes back and
 * compares the result with the samples. The loaders return only a success flag; the data lands in
 * shared tables reached through functions such as AtlasTowns(), so the checks read those after a
 * load. The same byte images also serve cut short or with altered counts, to pin down how much of
 * an incomplete file is kept. The fixture empties the tables after a test, because they outlive
 * it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "astro/atlas/AtlasFiles.h"
#include "astro/atlas/AtlasTables.h"
#include "core/bits/CMemoryByteReader.h"

namespace {

// Collects what is written in memory. It reports the full length as written, so a writer using it
// never meets a short write.
class VectorWriter : public CByteWriter {
 public:
  size_t Write(const void* buffer, size_t n) override {
    const auto* p = static_cast<const uint8_t*>(buffer);
    bytes.insert(bytes.end(), p, p + n);
    return n;
  }
  std::vector<uint8_t> bytes;
};

// The whole hour of a date of our era; the first flag after the seconds is the era, true for AD.
CDateTime At(int year, int month, int day, int hour) {
  CDateTime moment(0);
  moment.Set(year, month, day, hour, 0, 0, true, false);
  return moment;
}

// Two groups of unequal length, three entries in all, so that entries credited to the wrong group
// would show. Offsets are fractions of a day: 2.0 / 24 is two hours.
std::vector<CZoneCorrGroup> SampleGroups() {
  std::vector<CZoneCorrGroup> groups(2);
  groups[0].Id = 1;
  groups[0].Entries = {{At(1919, 7, 1, 0), 2.0 / 24, 0, 0}, {At(1981, 4, 1, 0), 3.0 / 24, 1, 0}};
  groups[1].Id = 2;
  groups[1].Entries = {{At(1924, 5, 2, 0), 5.0 / 24, 3, 0}};
  return groups;
}

std::vector<CAtlasRegion> SampleRegions() {
  std::vector<CAtlasRegion> regions(3);
  regions[0].Id = 1, regions[0].Parent = 0, regions[0].NameIndex = 10;
  regions[1].Id = 2, regions[1].Parent = 1, regions[1].NameIndex = 20;
  // An id above the signed 32-bit range: it must come back unsigned and unchanged.
  regions[2].Id = 0xFFFFFFFEu, regions[2].Parent = 2, regions[2].NameIndex = 30;
  return regions;
}

// The second town has a negative mode, offset, latitude and longitude, so that the signs are
// tested along with the values.
std::vector<CAtlasTown> SampleTowns() {
  std::vector<CAtlasTown> towns(2);
  towns[0].RegionId = 2, towns[0].ZoneMode = 1, towns[0].ZoneOffset = 0.0;
  towns[0].NameIndex = 40, towns[0].Latitude = 55.75, towns[0].Longitude = 37.6166;
  towns[1].RegionId = 1, towns[1].ZoneMode = -1, towns[1].ZoneOffset = -5.5 / 24;
  towns[1].NameIndex = 50, towns[1].Latitude = -53.15, towns[1].Longitude = -177.37;
  return towns;
}

template <typename Records, typename Writer>
std::vector<uint8_t> Written(const Records& records, Writer write) {
  VectorWriter out;
  EXPECT_TRUE(write(out, records));
  return out.bytes;
}

// Loads from the first `length` bytes only; `length` must not exceed the vector's size. The loader
// is expected to return true for cut and damaged input too, so callers must judge the outcome by
// the tables.
template <typename Loader>
void LoadFrom(const std::vector<uint8_t>& bytes, size_t length, Loader load) {
  CMemoryByteReader in(std::span<const uint8_t>(bytes.data(), length));
  EXPECT_TRUE(load(in));
}

// Exact comparison of the doubles is intended: the file holds their bits, so nothing may be
// rounded on the way.
void ExpectSameEntries(const stZoneCorr& a, const stZoneCorr& b) {
  EXPECT_EQ(a.Start, b.Start);
  EXPECT_EQ(a.Offset, b.Offset);
  EXPECT_EQ(a.DstRule, b.DstRule);
}

class AtlasFilesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    AtlasZoneGroups().clear();
    AtlasRegions().clear();
    AtlasTowns().clear();
    AtlasDictionary().Free();
  }
};

TEST_F(AtlasFilesTest, LayoutIsLittleEndianAndFixedSize) {
  const auto corr = Written(SampleGroups(), WriteAtlasCorrections);
  // A 4-byte group count, 8 bytes of id and entry count per group, 24 bytes per entry: 4 + 16 + 72
  // = 92.
  EXPECT_EQ(corr.size(), 4u + 2 * 8 + 3 * 24);
  EXPECT_EQ(corr[0], 2);
  EXPECT_EQ(corr[4], 1);
  EXPECT_EQ(corr[8], 2);
  int64_t start = 0;
  // Byte 12 is the first entry, after the count and one group header. It is copied out because the
  // address need not be aligned for a 64-bit read.
  std::memcpy(&start, &corr[12], 8);
  EXPECT_EQ(start, At(1919, 7, 1, 0).GetRaw());
  EXPECT_EQ(Written(SampleRegions(), WriteAtlasRegions).size(), 4u + 3 * 12);
  const auto towns = Written(SampleTowns(), WriteAtlasTowns);
  ASSERT_EQ(towns.size(), 4u + 2 * 36);
  double latitude = 0;
  // The latitude lies 20 bytes into a 36-byte town record, hence at byte 24 of the file.
  std::memcpy(&latitude, &towns[4 + 20], 8);
  EXPECT_EQ(latitude, 55.75);
  EXPECT_EQ(towns[4 + 36 + 4], 0xFF);  // zone mode -1
}

TEST_F(AtlasFilesTest, AllFilesRoundTrip) {
  const auto groups = SampleGroups();
  const auto corr = Written(groups, WriteAtlasCorrections);
  LoadFrom(corr, corr.size(), LoadAtlasCorrections);
  ASSERT_EQ(AtlasZoneGroups().size(), 2u);
  for (size_t g = 0; g < groups.size(); ++g) {
    EXPECT_EQ(AtlasZoneGroups()[g].Id, groups[g].Id);
    ASSERT_EQ(AtlasZoneGroups()[g].Entries.size(), groups[g].Entries.size());
    for (size_t e = 0; e < groups[g].Entries.size(); ++e)
      ExpectSameEntries(AtlasZoneGroups()[g].Entries[e], groups[g].Entries[e]);
  }
  const auto regions = SampleRegions();
  const auto regionBytes = Written(regions, WriteAtlasRegions);
  // Leftover rows must be replaced, not added to: three regions afterwards, not twelve.
  AtlasRegions().resize(9);
  LoadFrom(regionBytes, regionBytes.size(), LoadAtlasRegions);
  ASSERT_EQ(AtlasRegions().size(), 3u);
  for (size_t r = 0; r < regions.size(); ++r) {
    EXPECT_EQ(AtlasRegions()[r].Id, regions[r].Id);
    EXPECT_EQ(AtlasRegions()[r].Parent, regions[r].Parent);
    EXPECT_EQ(AtlasRegions()[r].NameIndex, regions[r].NameIndex);
    // The file carries only the word's index; the text is fetched later from the dictionary.
    EXPECT_TRUE(AtlasRegions()[r].Name.empty());
  }
  const auto towns = SampleTowns();
  const auto townBytes = Written(towns, WriteAtlasTowns);
  LoadFrom(townBytes, townBytes.size(), LoadAtlasTowns);
  ASSERT_EQ(AtlasTowns().size(), 2u);
  for (size_t t = 0; t < towns.size(); ++t) {
    const CAtlasTown& got = AtlasTowns()[t];
    EXPECT_EQ(got.RegionId, towns[t].RegionId);
    EXPECT_EQ(got.ZoneMode, towns[t].ZoneMode);
    EXPECT_EQ(got.ZoneOffset, towns[t].ZoneOffset);
    EXPECT_EQ(got.NameIndex, towns[t].NameIndex);
    EXPECT_EQ(got.Latitude, towns[t].Latitude);
    EXPECT_EQ(got.Longitude, towns[t].Longitude);
    // Loading leaves the region and country names unresolved, and the flag says so.
    EXPECT_TRUE(got.NamesPending);
    EXPECT_TRUE(got.Name.empty() && got.RegionName.empty() && got.CountryName.empty());
  }
}

TEST_F(AtlasFilesTest, TruncatedFilesKeepCompleteRecords) {
  const auto towns = Written(SampleTowns(), WriteAtlasTowns);
  const auto regions = Written(SampleRegions(), WriteAtlasRegions);
  const auto corr = Written(SampleGroups(), WriteAtlasCorrections);
  struct Case {
    size_t length;
    size_t towns;
  };
  // Town n is complete once 4 + 36 * n bytes are there: 39 bytes give none, 40 give one, 75 still
  // one and 76 both. A partly read record is dropped.
  for (const Case& c :
       {Case{0, 0}, Case{3, 0}, Case{4, 0}, Case{39, 0}, Case{40, 1}, Case{75, 1}, Case{76, 2}}) {
    LoadFrom(towns, c.length, LoadAtlasTowns);
    EXPECT_EQ(AtlasTowns().size(), c.towns) << c.length;
  }
  // Here `towns` holds the expected number of regions. Their records take 12 bytes: 15 bytes give
  // none, 16 one, 39 two, 40 three.
  for (const Case& c : {Case{2, 0}, Case{15, 0}, Case{16, 1}, Case{39, 2}, Case{40, 3}}) {
    LoadFrom(regions, c.length, LoadAtlasRegions);
    EXPECT_EQ(AtlasRegions().size(), c.towns) << c.length;
  }
  // Group 1 has two entries (bytes 12..59), group 2 one (bytes 68..91).
  struct GroupCase {
    size_t length;
    // Expected entry count of each group; the vector's size is the expected number of groups.
    std::vector<size_t> entries;
  };
  // A group appears as soon as its 8-byte header is whole, even with no entry: 11 bytes give no
  // group, 12 an empty one, 36 its first entry. At 67 bytes the second header is still one byte
  // short.
  const GroupCase groupCases[] = {{4, {}},      {11, {}},     {12, {0}},   {35, {0}},
                                  {36, {1}},    {59, {1}},    {60, {2}},   {67, {2}},
                                  {68, {2, 0}}, {91, {2, 0}}, {92, {2, 1}}};
  for (const GroupCase& c : groupCases) {
    LoadFrom(corr, c.length, LoadAtlasCorrections);
    ASSERT_EQ(AtlasZoneGroups().size(), c.entries.size()) << c.length;
    for (size_t g = 0; g < c.entries.size(); ++g)
      EXPECT_EQ(AtlasZoneGroups()[g].Entries.size(), c.entries[g]) << c.length;
  }
}

TEST_F(AtlasFilesTest, HugeCountsAllocateNothingLarge) {
  std::vector<uint8_t> bytes = Written(SampleTowns(), WriteAtlasTowns);
  // The count now claims 4294967295 records while the bytes hold two. The bytes present must
  // decide the size, and memory must not be reserved from the count alone.
  bytes[0] = bytes[1] = bytes[2] = bytes[3] = 0xFF;
  LoadFrom(bytes, bytes.size(), LoadAtlasTowns);
  EXPECT_EQ(AtlasTowns().size(), 2u);
  EXPECT_LT(AtlasTowns().capacity(), 1000u);
  bytes = Written(SampleRegions(), WriteAtlasRegions);
  bytes[0] = bytes[1] = bytes[2] = bytes[3] = 0xFF;
  LoadFrom(bytes, bytes.size(), LoadAtlasRegions);
  EXPECT_EQ(AtlasRegions().size(), 3u);
  // Both the group count and the entry count are at their maximum, but only the header of group 7
  // is there, so one empty group results.
  const std::vector<uint8_t> groups = {0xFF, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  LoadFrom(groups, groups.size(), LoadAtlasCorrections);
  ASSERT_EQ(AtlasZoneGroups().size(), 1u);
  EXPECT_EQ(AtlasZoneGroups()[0].Id, 7u);
  EXPECT_TRUE(AtlasZoneGroups()[0].Entries.empty());
}

TEST_F(AtlasFilesTest, Dictionary) {
  CWordDict source;
  const WordId moscow = source.AddWord(u"Москва");
  source.AddWord(u"Омск");
  source.Pack();
  VectorWriter out;
  ASSERT_TRUE(source.Save(out));
  LoadFrom(out.bytes, out.bytes.size(), LoadAtlasDictionary);
  EXPECT_EQ(AtlasDictionary().WordCount(), 2u);
  // The id was handed out before Pack, so ids have to survive packing, saving and loading.
  EXPECT_EQ(AtlasDictionary().GetWord(moscow), u"Москва");
  // Unlike the record tables, a dictionary is taken whole or not at all: a single missing byte
  // leaves no words, and the words loaded before are gone too.
  for (size_t cut : {size_t{0}, size_t{5}, out.bytes.size() - 1}) {
    LoadFrom(out.bytes, cut, LoadAtlasDictionary);
    EXPECT_EQ(AtlasDictionary().WordCount(), 0u) << cut;
  }
  std::vector<uint8_t> damaged = out.bytes;
  // XOR with a nonzero value is certain to change the byte, whatever it was.
  damaged[damaged.size() / 2] ^= 0x5A;
  damaged[3] ^= 0x01;
  LoadFrom(damaged, damaged.size(), LoadAtlasDictionary);
  EXPECT_EQ(AtlasDictionary().WordCount(), 0u);
}

}  // namespace
