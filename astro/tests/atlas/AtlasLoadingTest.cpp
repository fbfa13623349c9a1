/*
 * Loads a small atlas from an archive, both directly and on a worker thread, and checks the shared
 * tables that result. MakeFiles builds the four files in memory, OpenArchive packs them into a
 * scratch archive, and the load fills the dictionary, zone groups, regions and towns. A file in
 * the program folder's ATLAS directory takes precedence over the archive's copy, so the fixture
 * points the program folder at a new directory without one. After a background load is started,
 * reading a table waits until the load is done.
 */
#include <gtest/gtest.h>

#include <thread>

#include "astro/atlas/AtlasFiles.h"
#include "astro/atlas/AtlasLoading.h"
#include "astro/atlas/AtlasTables.h"
#include "astro/archive/CSxArr.h"
#include "astro/archive/tests/SxFixture.h"
#include "platform/KnownFolders.h"
#include "tests/support/TempHome.h"

namespace {

using namespace sxfixture;

// Appends to one buffer, so `bytes` has to be cleared between two files written with the same
// object.
class BytesWriter : public CByteWriter {
 public:
  size_t Write(const void* buffer, size_t n) override {
    const auto* p = static_cast<const uint8_t*>(buffer);
    bytes.insert(bytes.end(), p, p + n);
    return n;
  }
  Bytes bytes;
};

// Contents of the four files as they go into the archive, before packing.
struct AtlasFixtureFiles {
  Bytes dictionary, corrections, regions, towns;
};

// The four files of a small atlas: one group, one country and its division, `townCount` towns.
AtlasFixtureFiles MakeFiles(uint32_t townCount) {
  CWordDict dictionary;
  const WordId russia = dictionary.AddWord(u"Россия");
  const WordId oblast = dictionary.AddWord(u"Московская область");
  std::vector<WordId> names;
  // Distinct names keep the word count predictable: town 0 is Москва, town 1 ГородБ, town 2
  // ГородВ. With the two region names the dictionary holds townCount + 2 words.
  for (uint32_t t = 0; t < townCount; ++t)
    names.push_back(dictionary.AddWord(t == 0 ? std::u16string(u"Москва")
                                              : u"Город" + std::u16string(1, char16_t(u'А' + t))));
  dictionary.Pack();
  AtlasFixtureFiles files;
  BytesWriter out;
  EXPECT_TRUE(dictionary.Save(out));
  files.dictionary = out.bytes;
  std::vector<CZoneCorrGroup> groups(1);
  groups[0].Id = 1;
  groups[0].Entries.push_back({CDateTime(0), 3.0 / 24, 0, 0});
  out.bytes.clear();
  EXPECT_TRUE(WriteAtlasCorrections(out, groups));
  files.corrections = out.bytes;
  std::vector<CAtlasRegion> regions(2);
  // The parent stays 0, the value of a new region, which makes this one the top of the tree.
  regions[0].Id = 1, regions[0].NameIndex = russia;
  regions[1].Id = 2, regions[1].Parent = 1, regions[1].NameIndex = oblast;
  out.bytes.clear();
  EXPECT_TRUE(WriteAtlasRegions(out, regions));
  files.regions = out.bytes;
  std::vector<CAtlasTown> towns(townCount);
  for (uint32_t t = 0; t < townCount; ++t) {
    towns[t].RegionId = 2, towns[t].ZoneMode = 1, towns[t].NameIndex = names[t];
    towns[t].Latitude = 55.75, towns[t].Longitude = 37.62;
  }
  out.bytes.clear();
  EXPECT_TRUE(WriteAtlasTowns(out, towns));
  files.towns = out.bytes;
  return files;
}

class AtlasLoadingTest : public ::testing::Test {
 protected:
  // No ATLAS directory is created here; a test that wants files on disk to win must add them
  // itself.
  void SetUp() override {
    folder_ = testsupport::MakeScratchFolder("atlas");
    program_ = folder_ / "program";
    fs::create_directories(program_);
    platform::SetProgramFolder(U16(program_) + u"/");
  }
  void TearDown() override {
    AtlasDictionary().Free();
    AtlasZoneGroups().clear();
    AtlasRegions().clear();
    AtlasTowns().clear();
  }
  // Packs the files into an archive and opens it.
  void OpenArchive(const AtlasFixtureFiles& files, bool withTowns) {
    std::vector<Item> items = {{u"ATLAS\\Towns.dic", files.dictionary, false},
                               {u"ATLAS\\Corr.fil", files.corrections, true},
                               {u"ATLAS\\Regions.fil", files.regions, true}};
    if (withTowns) items.push_back({u"ATLAS\\Towns.fil", files.towns, true});
    // ASSERT_EQ returns from the enclosing function and therefore needs one that returns void.
    ASSERT_EQ(archive_.Open(U16(Pack(folder_, items))), CSxArr::kOk);
  }

  fs::path folder_, program_;
  CSxArr archive_;
};

TEST_F(AtlasLoadingTest, LoadsFromTheArchive) {
  OpenArchive(MakeFiles(3), true);
  LoadAtlasFiles(&archive_);
  EXPECT_EQ(AtlasDictionary().WordCount(), 5u);
  ASSERT_EQ(AtlasZoneGroups().size(), 1u);
  EXPECT_EQ(AtlasZoneGroups()[0].Entries.size(), 1u);
  ASSERT_EQ(AtlasRegions().size(), 2u);
  // The name comes out right only if the region file's index and the dictionary's ids agree.
  EXPECT_EQ(AtlasRegions()[1].GetName(), u"Московская область");
  ASSERT_EQ(AtlasTowns().size(), 3u);
  EXPECT_EQ(AtlasTowns()[0].GetName(), u"Москва");
}

TEST_F(AtlasLoadingTest, DiskFileReplacesTheArchiveCopy) {
  OpenArchive(MakeFiles(3), true);
  fs::create_directories(program_ / "ATLAS");
  // Precedence goes file by file: the single town comes from disk, while the two regions still
  // come from the archive.
  filetest::WriteBytes(program_ / "ATLAS" / "Towns.fil", MakeFiles(1).towns);
  LoadAtlasFiles(&archive_);
  EXPECT_EQ(AtlasTowns().size(), 1u);
  EXPECT_EQ(AtlasRegions().size(), 2u);
}

TEST_F(AtlasLoadingTest, MissingTownsLeaveTheOtherTables) {
  OpenArchive(MakeFiles(3), false);
  // Stale rows: a missing file has to empty its table, not leave the previous contents standing.
  AtlasTowns().resize(4);
  LoadAtlasFiles(&archive_);
  EXPECT_TRUE(AtlasTowns().empty());
  EXPECT_EQ(AtlasRegions().size(), 2u);
  EXPECT_EQ(AtlasZoneGroups().size(), 1u);
  EXPECT_EQ(AtlasDictionary().WordCount(), 5u);
}

TEST_F(AtlasLoadingTest, AReaderWaitsForTheLoadOnTheWorker) {
  OpenArchive(MakeFiles(30), true);
  // Later rounds start with full tables, so a reader must wait for the reload and never see a
  // table half replaced.
  for (int round = 0; round < 3; ++round) {
    StartLoadingAtlasFiles(&archive_);
    // Every table whole at the first look, from this thread and from another.
    size_t seenElsewhere = 0;
    std::thread reader([&] { seenElsewhere = AtlasTowns().size(); });
    ASSERT_EQ(AtlasTowns().size(), 30u) << round;
    // Joining makes the other thread's write to `seenElsewhere` visible before it is read here.
    reader.join();
    EXPECT_EQ(seenElsewhere, 30u) << round;
    EXPECT_EQ(AtlasRegions().size(), 2u);
    EXPECT_EQ(AtlasZoneGroups().size(), 1u);
    // Thirty town names and two region names.
    EXPECT_EQ(AtlasDictionary().WordCount(), 32u);
    EXPECT_EQ(AtlasTowns()[0].GetName(), u"Москва");
  }
  // The previous load must have ended before another archive takes over.
  WaitForAtlasFiles();
  CSxArr empty;
  StartLoadingAtlasFiles(&empty);
  // This read also waits for the worker, which is still using `empty` until then. An archive that
  // was never opened leaves the tables empty.
  EXPECT_TRUE(AtlasTowns().empty());
}

TEST_F(AtlasLoadingTest, DamagedDictionaryAndNoArchive) {
  AtlasFixtureFiles files = MakeFiles(2);
  // Half a dictionary yields no words, yet the other files load as usual; a town then has an index
  // without a word, and its name is empty.
  files.dictionary.resize(files.dictionary.size() / 2);
  OpenArchive(files, true);
  LoadAtlasFiles(&archive_);
  EXPECT_EQ(AtlasDictionary().WordCount(), 0u);
  EXPECT_EQ(AtlasTowns().size(), 2u);
  EXPECT_EQ(AtlasTowns()[0].GetName(), u"");
  CSxArr empty;
  LoadAtlasFiles(&empty);
  EXPECT_TRUE(AtlasTowns().empty() && AtlasRegions().empty() && AtlasZoneGroups().empty());
}

}  // namespace
