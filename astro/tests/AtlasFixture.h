#pragma once

// A small city atlas for tests, written with the atlas file writers and loaded into the
// process's tables: two countries, regions in mixed letter case (two of them equal but for
// case), Cyrillic towns, Moscow in a zone correction group, towns filed directly under a
// country.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "astro/atlas/AtlasFiles.h"
#include "astro/atlas/AtlasTables.h"
#include "core/bits/CMemoryByteReader.h"
#include "core/bits/CMemoryByteWriter.h"

namespace atlastest {

// Region ids of the fixture.
enum RegionId : uint32_t {
  kRussia = 1,
  kMoscowRegion = 2,    // "Москва"
  kTver = 3,            // "тверская область"
  kKaluga = 4,          // "Калужская область"
  kAltaiUpper = 5,      // "Алтай"
  kAltaiLower = 6,      // "алтай"
  kKazakhstan = 7,
  kAlmatyRegion = 8,    // "Алматинская область"
};

// Town indices of the fixture, in atlas order.
enum TownIndex : uint32_t {
  kKosmos = 0,          // "Космос": "мос" inside
  kMoscow = 1,          // "Москва", zone group 1
  kMosalsk = 2,         // "Мосальск"
  kTverTown = 3,        // "Тверь"
  kKrasnayaMoskva = 4,  // "Красная Москва": "Мос" inside
  kAstana = 5,          // "Астана", filed under Kazakhstan itself
  kAlmaty = 6,          // "Алматы"
  kPodmoskovye = 7,     // "Подмосковье"
  kBaikonur = 8,        // "Байконур", filed under Kazakhstan itself
  kTownCount = 9,
};

// Zone group 1: +2:00 from 1919, +3:00 from 1930.
inline constexpr uint32_t kMoscowGroup = 1;

inline CDateTime LocalAt(int year, int month, int day, int hour, int minute = 0) {
  CDateTime moment(0);
  moment.Set(year, month, day, hour, minute, 0, true, false);
  return moment;
}

template <typename Records, typename Writer, typename Loader>
void WriteAndLoad(const Records& records, Writer write, Loader load) {
  CMemoryByteWriter out;
  ASSERT_TRUE(write(out, records));
  CMemoryByteReader in(std::span<const uint8_t>(out.Bytes().data(), out.Bytes().size()));
  ASSERT_TRUE(load(in));
}

// A town of the fixture: its name, region, zone mode, zone offset (days) and coordinates
// (degrees).
struct FixtureTown {
  const char16_t* name;
  uint32_t region;
  int32_t zoneMode;
  double zoneOffset, latitude, longitude;
};

// Replaces the process's atlas with the fixture, `more` towns after its own (from kTownCount).
inline void LoadFixtureAtlas(std::initializer_list<FixtureTown> more = {}) {
  CWordDict& words = AtlasDictionary();
  words.Free();
  auto word = [&words](const char16_t* text) { return words.AddWord(text); };

  std::vector<CZoneCorrGroup> groups(1);
  groups[0].Id = kMoscowGroup;
  groups[0].Entries = {{LocalAt(1919, 7, 1, 0), 2.0 / 24, 0, 0},
                       {LocalAt(1930, 6, 21, 0), 3.0 / 24, 0, 0}};

  struct RegionRow {
    uint32_t id, parent;
    const char16_t* name;
  };
  const RegionRow regionRows[] = {
      {kRussia, 0, u"Россия"},
      {kMoscowRegion, kRussia, u"Москва"},
      {kTver, kRussia, u"тверская область"},
      {kKaluga, kRussia, u"Калужская область"},
      {kAltaiUpper, kRussia, u"Алтай"},
      {kAltaiLower, kRussia, u"алтай"},
      {kKazakhstan, 0, u"Казахстан"},
      {kAlmatyRegion, kKazakhstan, u" Алматинская область "},
  };
  std::vector<CAtlasRegion> regions;
  for (const RegionRow& row : regionRows) {
    CAtlasRegion region;
    region.Id = row.id;
    region.Parent = row.parent;
    region.NameIndex = word(row.name);
    regions.push_back(region);
  }

  std::vector<FixtureTown> townRows = {
      {u"Космос", kAltaiUpper, 0, 7.0 / 24, 51.95, 85.95},
      {u"Москва", kMoscowRegion, int32_t(kMoscowGroup), 0.0, 55.75, 37.61666666666667},
      {u"Мосальск", kKaluga, 0, 3.0 / 24, 54.4833, 34.9833},
      {u"Тверь", kTver, 0, 3.0 / 24, 56.8584, 35.9006},
      {u"Красная Москва", kTver, -1, 3.0 / 24, 57.1, 36.2},
      {u"Астана", kKazakhstan, 0, 5.0 / 24, 51.1667, 71.4333},
      {u"Алматы", kAlmatyRegion, 0, 5.0 / 24, 43.25, 76.95},
      {u"Подмосковье", kMoscowRegion, 0, 3.0 / 24, 55.5, 37.5},
      {u"Байконур", kKazakhstan, 0, 5.0 / 24, 45.6167, 63.3167},
  };
  townRows.insert(townRows.end(), more.begin(), more.end());
  std::vector<CAtlasTown> towns;
  for (const FixtureTown& row : townRows) {
    CAtlasTown town;
    town.RegionId = row.region;
    town.ZoneMode = row.zoneMode;
    town.NameIndex = word(row.name);
    town.Latitude = row.latitude;
    town.Longitude = row.longitude;
    town.ZoneOffset = row.zoneOffset;
    towns.push_back(town);
  }

  WriteAndLoad(groups, WriteAtlasCorrections, LoadAtlasCorrections);
  WriteAndLoad(regions, WriteAtlasRegions, LoadAtlasRegions);
  WriteAndLoad(towns, WriteAtlasTowns, LoadAtlasTowns);
}

// Empties the process's atlas.
inline void ClearAtlas() {
  AtlasZoneGroups().clear();
  AtlasRegions().clear();
  AtlasTowns().clear();
  AtlasDictionary().Free();
}

}  // namespace atlastest
