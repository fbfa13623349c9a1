/*
 * Checks the built atlas files from several sides. The suite setup loads the four files once into
 * the engine's shared tables and collects the zone names; the fixture's tests then only read that
 * state. Table contents are compared with the source towns, with hand-picked Moscow data, with a
 * fresh run of the generator tool and with the answers of Python's zoneinfo. What ties them
 * together is the numbering: the zone name at index i of the sorted list belongs to the correction
 * group with id i + 1. A last test without the fixture reads the archive manifest.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "astro/chart/AstroOptions.h"
#include "astro/atlas/AtlasFiles.h"
#include "astro/atlas/AtlasTables.h"
#include "astro/atlas/ZoneRules.h"
#include "core/bits/CBitArray.h"
#include "core/bits/CStdioByteReader.h"
#include "platform/Utf.h"
#include "tests/support/TempHome.h"
#include "tools/atlasgen/AtlasSource.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAtlas = VELMORA_ATLAS_DIR;

// Binary mode keeps the bytes as they are on disk, which the byte comparison of two runs needs. A
// file that cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// ASSERT_TRUE needs a function returning void, and when it fails it leaves this helper only, not
// its caller. The unique_ptr closes the file on either way out and does not call fclose for a null
// pointer.
void LoadFile(const char* name, bool (*load)(CByteReader&)) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
      std::fopen((kAtlas / name).string().c_str(), "rb"), &std::fclose);
  ASSERT_TRUE(file) << name;
  CStdioByteReader in(file.get());
  load(in);
}

CDateTime At(int year, int month, int day, int hour = 12, int minute = 0) {
  CDateTime moment(0);
  moment.Set(year, month, day, hour, minute, 0, true, false);
  return moment;
}

// The zones of the towns in id order: the ids follow the zone names.
std::vector<std::string> ZoneNames() {
  // The set drops repeated zones and sorts the rest, so the position of a name gives its id: the
  // first name has id 1.
  std::set<std::string> zones;
  for (const SourceTown& town : ReadTowns()) zones.insert(town.zone);
  return {zones.begin(), zones.end()};
}

class AtlasGenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    LoadFile("Towns.dic", LoadAtlasDictionary);
    LoadFile("Corr.fil", LoadAtlasCorrections);
    LoadFile("Regions.fil", LoadAtlasRegions);
    LoadFile("Towns.fil", LoadAtlasTowns);
    UseRussianMessages();
    zones_ = ZoneNames();
  }
  // The engine options outlive a single test, so the setting is put back before each one.
  void SetUp() override { EngineOptions().SolarTime = false; }
  // Turns a zone name into its group through the id, index + 1. When the name or the group is
  // missing, it records a failure without stopping the test and returns an empty static group, so
  // the returned reference stays valid.
  static const CZoneCorrGroup& Group(const std::string& zone) {
    for (size_t i = 0; i < zones_.size(); ++i) {
      if (zones_[i] == zone) {
        const CZoneCorrGroup* group = FindZoneGroup(uint32_t(i + 1));
        if (group) return *group;
      }
    }
    ADD_FAILURE() << zone;
    static CZoneCorrGroup none;
    return none;
  }
  static std::vector<std::string> zones_;
};

std::vector<std::string> AtlasGenTest::zones_;

TEST_F(AtlasGenTest, TablesAreFilledAndNamesReadBack) {
  EXPECT_EQ(AtlasZoneGroups().size(), zones_.size());
  EXPECT_GT(AtlasTowns().size(), 5000u);
  EXPECT_LT(AtlasTowns().size(), 7000u);
  // Ids must run from 1 without gaps in table order, because other tests take the group at index g
  // as the one of zones_[g].
  for (size_t i = 0; i < AtlasZoneGroups().size(); ++i) {
    EXPECT_EQ(AtlasZoneGroups()[i].Id, i + 1);
    EXPECT_FALSE(AtlasZoneGroups()[i].Entries.empty());
  }
  for (const CAtlasRegion& region : AtlasRegions())
    EXPECT_FALSE(AtlasDictionary().GetWord(region.NameIndex).empty()) << region.Id;
  for (const CAtlasTown& town : AtlasTowns()) {
    EXPECT_FALSE(AtlasDictionary().GetWord(town.NameIndex).empty());
    // ZoneMode holds the id of a correction group, so it must lie in 1 .. number of zones;
    // subtracting 1 gives the index into zones_.
    EXPECT_GE(town.ZoneMode, 1);
    EXPECT_LE(town.ZoneMode, int32_t(zones_.size()));
    EXPECT_EQ(town.ZoneOffset, 0.0);
  }
}

TEST_F(AtlasGenTest, RegionsAreCountriesWithTheirDivisions) {
  // The map is filled before the check, so a region may come before its parent in the table.
  std::map<uint32_t, const CAtlasRegion*> byId;
  for (const CAtlasRegion& region : AtlasRegions()) byId[region.Id] = &region;
  size_t countries = 0;
  for (const CAtlasRegion& region : AtlasRegions()) {
    if (region.Parent == 0) {
      ++countries;
      continue;
    }
    // This has to stop the test: operator[] on a missing id would insert a null pointer, which the
    // next line would follow. The next line limits the tree to two levels, a country with parent 0
    // and its divisions.
    ASSERT_TRUE(byId.count(region.Parent)) << region.Id;
    EXPECT_EQ(byId[region.Parent]->Parent, 0u) << region.Id;
  }
  EXPECT_GT(countries, 100u);
  for (const CAtlasTown& town : AtlasTowns()) EXPECT_TRUE(byId.count(town.RegionId));
}

TEST_F(AtlasGenTest, MoscowIsFoundByPattern) {
  CBitArray found;
  // Match marks the dictionary words that fit the pattern, and a town is then picked by testing
  // the bit of its name index. The exact name and an eastern longitude narrow the choice further.
  ASSERT_GT(AtlasDictionary().Match(u"Моск*", found), 0u);
  const CAtlasTown* moscow = nullptr;
  for (const CAtlasTown& town : AtlasTowns()) {
    if (found.Has(town.NameIndex) && town.GetName() == u"Москва" && town.Longitude > 0)
      moscow = &town;
  }
  ASSERT_NE(moscow, nullptr);
  EXPECT_NEAR(moscow->Latitude, 55.75, 0.01);
  EXPECT_NEAR(moscow->Longitude, 37.62, 0.01);
  std::u16string text;
  // The texts give degrees, a hemisphere letter and minutes: 55.75 has 0.75 * 60 = 45 minutes, and
  // 37.62 has 0.62 * 60 = 37.2, shown as 37.
  moscow->LatitudeText(text);
  EXPECT_EQ(text, u"55n45");
  moscow->LongitudeText(text);
  EXPECT_EQ(text, u"37e37");
  EXPECT_EQ(moscow->ZoneMode, int32_t(Group("Europe/Moscow").Id));
  // The town points to a division, so the country is one step up through Parent. Were the town's
  // region itself a country, no region would match parent 0 and the pointer would stay null,
  // unless a region had id 0.
  const CAtlasRegion* country = nullptr;
  for (const CAtlasRegion& region : AtlasRegions()) {
    if (region.Id == moscow->RegionId) {
      for (const CAtlasRegion& parent : AtlasRegions())
        if (parent.Id == region.Parent) country = &parent;
    }
  }
  ASSERT_NE(country, nullptr);
  EXPECT_EQ(country->GetName(), u"Россия");
}

TEST_F(AtlasGenTest, TownsMatchLibgeonames) {
  const std::vector<SourceTown> source = ReadTowns();
  ASSERT_EQ(source.size(), AtlasTowns().size());
  // The table keeps the order of the source, so rows are compared by index. A step of 97 samples
  // the list, about 52 to 73 towns for the sizes accepted above.
  for (size_t i = 0; i < source.size(); i += 97) {
    const CAtlasTown& town = AtlasTowns()[i];
    EXPECT_EQ(platform::Utf16ToUtf8(town.GetName()), source[i].name);
    // Coordinates are compared without a tolerance, so they must survive the file exactly.
    EXPECT_EQ(town.Latitude, source[i].latitude);
    EXPECT_EQ(town.Longitude, source[i].longitude);
    EXPECT_EQ(zones_[size_t(town.ZoneMode - 1)], source[i].zone);
  }
}

TEST_F(AtlasGenTest, MoscowZoneHistory) {
  const CZoneCorrGroup& group = Group("Europe/Moscow");
  struct Case {
    CDateTime moment;
    const char16_t* text;
  };
  // The moments lie on both sides of rule changes. Mid-October is still summer time in 2005 but no
  // longer in 1990, which separates rule 3 from rule 2, and 29 March against 15 April 1982
  // brackets the spring change of rule 1.
  const Case cases[] = {
      {At(2024, 1, 15), u"+3:00"},  {At(2024, 7, 15), u"+3:00"},  {At(2012, 1, 15), u"+4:00"},
      {At(2005, 10, 15), u"+4:00"}, {At(2005, 11, 15), u"+3:00"}, {At(1990, 7, 15), u"+4:00"},
      {At(1990, 10, 15), u"+3:00"}, {At(1982, 3, 29), u"+3:00"},  {At(1982, 4, 15), u"+4:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatZoneText(group.OffsetAt(c.moment, 37.62)), c.text) << c.moment.GetRaw();
  }
  // Equal offsets alone would also come from single entries with rule 4; these lines demand that
  // the runs of years were really folded into rules.
  EXPECT_EQ(group.EntryAt(At(2005, 7, 1))->DstRule, 3);
  EXPECT_EQ(group.EntryAt(At(1990, 7, 1))->DstRule, 2);
  EXPECT_EQ(group.EntryAt(At(1982, 7, 1))->DstRule, 1);
}

TEST_F(AtlasGenTest, TwoRunsGiveTheSameBytes) {
  const fs::path folder = testsupport::MakeScratchFolder("atlas");
  // The single quotes keep paths with spaces together in the shell.
  const std::string command =
      std::string("'") + VELMORA_ATLAS_TOOL + "' '" + folder.string() + "' > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // Comparing inside EXPECT_TRUE reports only the file name on a mismatch, where EXPECT_EQ would
  // print both binary contents.
  for (const char* name : {"Towns.dic", "Corr.fil", "Regions.fil", "Towns.fil"})
    EXPECT_TRUE(ReadAll(folder / name) == ReadAll(kAtlas / name)) << name;
  const std::string dictionary = ReadAll(kAtlas / "Towns.dic");
  EXPECT_EQ(dictionary.substr(0, 3), "DT<");
}

// Local moments of a group to compare with tzdata: every day at 12:00 from its first entry to
// 2037 and every hour within a day of each change.
std::vector<CDateTime> Moments(const CZoneCorrGroup& group) {
  std::vector<CDateTime> moments;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  bool ad = true;
  group.Entries.front().Start.Get(year, month, day, hour, minute, second, ad);
  // The daily series starts the day after the first entry, with the day capped at 28 so that the
  // date exists in any month. An entry on the 31st gives the 28th, and the days before the entry
  // are dropped at the end.
  for (CDateTime moment = At(year, month, day + 1 > 28 ? 28 : day + 1); moment.GetYear() <= 2037;
       moment.AddDays(1.0))
    moments.push_back(moment);
  // Adds 50 hourly moments from the full hour a day before the change. For a change at 02:30 they
  // run from 02:00 the day before to 03:00 the day after; the 49th hour makes up for the dropped
  // minutes.
  auto around = [&](const CDateTime& change) {
    int y, mo, d, h, mi, s;
    bool era;
    change.MinusDays(1.0).Get(y, mo, d, h, mi, s, era);
    CDateTime first = At(y, mo, d, h, 0);
    for (int i = 0; i <= 49; ++i) moments.push_back(AddDaysToDateTime(first, i / 24.0));
  };
  for (size_t i = 0; i < group.Entries.size(); ++i) {
    const stZoneCorr& entry = group.Entries[i];
    if (entry.Start.GetYear() > 2037) break;
    around(entry.Start);
    // Only rules 1 to 3 switch daylight saving within an entry, so only their yearly changes have
    // to be searched for.
    if (entry.DstRule < 1 || entry.DstRule > 3) continue;
    const int last = i + 1 < group.Entries.size() ? group.Entries[i + 1].Start.GetYear() : 2037;
    for (int y = entry.Start.GetYear(); y <= std::min(last, 2037); ++y) {
      for (int m = 3; m <= 10; ++m) {
        for (int d = 1; d <= 31; ++d) {
          const CDateTime noon = At(y, m, d, 12);
          const CDateTime before = noon.MinusDays(1.0);
          // A difference between two noons places the change between them, so the midnight in the
          // middle is the centre: the hourly moments reach 24 hours back and 25 hours on from it.
          if (entry.IsDst(noon) != entry.IsDst(before)) around(AddDaysToDateTime(before, 0.5));
        }
      }
    }
  }
  const CDateTime first = group.Entries.front().Start;
  // The history begins with the first entry, so earlier moments have nothing to be compared with.
  std::erase_if(moments, [&](const CDateTime& moment) { return moment.IsBefore(first); });
  return moments;
}

TEST_F(AtlasGenTest, GroupsAgreeWithPythonZoneinfo) {
  const fs::path folder = testsupport::MakeScratchFolder("zones");
  const fs::path queries = folder / "queries.txt";
  {
    // The block closes the stream at its end, so the queries are completely written before Python
    // reads them.
    std::ofstream out(queries);
    for (size_t g = 0; g < zones_.size(); ++g) {
      const CZoneCorrGroup& group = AtlasZoneGroups()[g];
      for (const CDateTime& moment : Moments(group)) {
        int y, mo, d, h, mi, s;
        bool ad;
        moment.Get(y, mo, d, h, mi, s, ad);
        // OffsetAt counts in days: +3:00 is 0.125, which gives 10800 seconds. Rounding removes the
        // floating-point remainder.
        const long long seconds = std::llround(group.OffsetAt(moment, 0.0) * 86400.0);
        out << zones_[g] << ' ' << y << ' ' << mo << ' ' << d << ' ' << h << ' ' << mi << ' '
            << seconds << '\n';
      }
    }
  }
  const fs::path script = folder / "check.py";
  {
    std::ofstream out(script);
    // The two fold values give different offsets for a local time that is repeated or skipped at a
    // change, so such times, and those a minute after one, have no single answer and are left out.
    // Mismatches are printed once per zone and only among the first 40, while the count covers
    // them all.
    out << R"(import sys
from datetime import datetime, timedelta
from zoneinfo import ZoneInfo
zones = {}
bad = 0
checked = 0
reported = set()
def unclear(t):
    return t.replace(fold=0).utcoffset() != t.replace(fold=1).utcoffset()
for line in open(sys.argv[1]):
    name, y, mo, d, h, mi, expected = line.split()
    zone = zones.get(name) or zones.setdefault(name, ZoneInfo(name))
    t = datetime(int(y), int(mo), int(d), int(h), int(mi), tzinfo=zone)
    if unclear(t) or unclear(t - timedelta(minutes=1)):
        continue
    checked += 1
    got = round(t.utcoffset().total_seconds())
    if got != int(expected):
        bad += 1
        if bad <= 40 and name not in reported:
            reported.add(name)
            print("mismatch", line.strip(), "tzdata", got)
print("checked", checked, "bad", bad)
)";
  }
  // Standard error joins the output, so a Python traceback shows up in the failure message.
  const std::string command =
      "/usr/bin/python3 '" + script.string() + "' '" + queries.string() + "' 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
  ASSERT_TRUE(pipe);
  std::string output;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, n);
  // A script that breaks off prints no summary line and therefore fails here too. The next check
  // rejects a run in which no moment was compared.
  EXPECT_NE(output.find(" bad 0\n"), std::string::npos) << output;
  EXPECT_EQ(output.find("checked 0 "), std::string::npos) << output;
}

}  // namespace

namespace {

TEST(AtlasManifestTest, ShipsTheDictionaryRawAndTheTablesCompressed) {
  // A manifest line holds the storage kind, the archive path and the source path, separated by
  // tabs. Searching with the line end included keeps a longer source path from matching.
  const std::string manifest =
      ReadAll(fs::path(VELMORA_BINARY_DIR) / "archive" / "velmora.manifest");
  const std::string folder = kAtlas.string();
  for (const std::string& line : {"raw\tATLAS\\Towns.dic\t" + folder + "/Towns.dic\n",
                                  "gzip\tATLAS\\Corr.fil\t" + folder + "/Corr.fil\n",
                                  "gzip\tATLAS\\Regions.fil\t" + folder + "/Regions.fil\n",
                                  "gzip\tATLAS\\Towns.fil\t" + folder + "/Towns.fil\n"})
    EXPECT_NE(manifest.find(line), std::string::npos) << line;
}

}  // namespace
