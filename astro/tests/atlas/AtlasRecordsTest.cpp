/*
 * Checks the in-memory behaviour of atlas records: names fetched from the shared dictionary and
 * kept, ordering by name, initial values and the text form of coordinates. The fixture frees the
 * dictionary before and after a test, since words left by another one would change what an index
 * means.
 */
#include <gtest/gtest.h>

#include "astro/atlas/AtlasTables.h"
#include "astro/atlas/stTownUse.h"

namespace {

class AtlasRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override { AtlasDictionary().Free(); }
  void TearDown() override { AtlasDictionary().Free(); }
};

TEST_F(AtlasRecordsTest, NamesComeFromTheDictionaryOnceAndAreKept) {
  const WordId moscow = AtlasDictionary().AddWord(u"Москва");
  const WordId russia = AtlasDictionary().AddWord(u"Россия");
  CAtlasTown town;
  town.NameIndex = moscow;
  CAtlasRegion region;
  region.NameIndex = russia;
  EXPECT_TRUE(town.Name.empty());
  EXPECT_EQ(town.GetName(), u"Москва");
  EXPECT_EQ(region.GetName(), u"Россия");
  AtlasDictionary().Free();
  // The first GetName stored the word in the record, so the dictionary is no longer needed.
  EXPECT_EQ(town.GetName(), u"Москва");
  EXPECT_EQ(region.GetName(), u"Россия");
  // GetName settles only the town's own name; the flag concerns its region and country.
  EXPECT_TRUE(town.NamesPending);
}

TEST_F(AtlasRecordsTest, LessByNameIgnoresCase) {
  // With Name already filled in, the comparison needs no dictionary.
  auto region = [](const char16_t* name) {
    CAtlasRegion r;
    r.Name = name;
    return r;
  };
  struct Case {
    const char16_t* a;
    const char16_t* b;
    bool less;
  };
  // Names differing only in case are not less in either direction, as sorting requires. Plain code
  // order would fail here: capital О precedes small м, and Ё lies outside the range А to я.
  const Case cases[] = {
      {u"москва", u"Москва", false}, {u"Москва", u"москва", false}, {u"Абакан", u"москва", true},
      {u"москва", u"Омск", true},    {u"Омск", u"москва", false},   {u"berlin", u"Paris", true},
      {u"Ёлки", u"ёлки", false},     {u"ёлки", u"Ёлки", false},     {u"", u"а", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CAtlasRegion::LessByName(region(c.a), region(c.b)), c.less);
  }
}

TEST_F(AtlasRecordsTest, NewRecords) {
  CAtlasRegion region;
  EXPECT_EQ(region.Id, 0u);
  EXPECT_EQ(region.Parent, 0u);
  EXPECT_TRUE(region.Name.empty());
  EXPECT_EQ(region.GetName(), u"");
  stTownUse use;
  use.Name = u"Омск";
  use.Count = 9;
  // Init returns a used entry to a count of 1, not 0.
  use.Init();
  EXPECT_TRUE(use.Name.empty());
  EXPECT_EQ(use.Count, 1u);
  std::vector<stTownUse> tally(3);
  stTownUse::FreeArray(tally);
  EXPECT_TRUE(tally.empty());
  // clear() alone would keep the memory, so the capacity is checked as well.
  EXPECT_EQ(tally.capacity(), 0u);
}

TEST_F(AtlasRecordsTest, CoordinateTexts) {
  struct Case {
    double latitude, longitude;
    const char16_t* latText;
    const char16_t* lonText;
  };
  // The sign becomes the letter, with zero counted as north, and minutes are rounded: 0.6166 * 60
  // = 36.996 gives 37, 0.37 * 60 = 22.2 gives 22.
  const Case cases[] = {
      {55.75, -37.6166, u"55n45", u"37w37"},
      {-53.15, -177.37, u"53s09", u"177w22"},
      {0.0, 37.6166, u"00n00", u"37e37"},
  };
  for (const Case& c : cases) {
    CAtlasTown town;
    town.Latitude = c.latitude;
    town.Longitude = c.longitude;
    // Old text must be replaced, not extended.
    std::u16string text = u"old";
    town.LatitudeText(text);
    EXPECT_EQ(text, c.latText);
    town.LongitudeText(text);
    EXPECT_EQ(text, c.lonText);
  }
}

}  // namespace
