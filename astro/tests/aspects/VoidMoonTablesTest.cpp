// The void-of-course tables on hand-placed fixture files: loading, the month index, the cursor,
// the period bounds and the queries.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include "astro/archive/CSxArr.h"
#include "astro/aspects/VoidMoonCenturies.h"
#include "astro/aspects/VoidMoonCursor.h"
#include "astro/aspects/VoidMoonPeriod.h"
#include "astro/aspects/VoidMoonQueries.h"
#include "astro/ephemeris/EphemerisFiles.h"
#include "astro/tests/DataFileFixture.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

namespace fs = std::filesystem;
using datafiletest::Bytes;

constexpr const char* kEpheDir = "/usr/share/libswe/ephe";

// Periods of a fixture year: month, day, start minute, length.
using YearPeriods = std::vector<VoidMoonPeriod>;

// A void-of-course file of century `code` with the given periods by year index.
Bytes VoidMoonFile(int code, const std::map<int, YearPeriods>& years) {
  // Layout: a 2-byte century code, 2 reserved bytes, then 100 year blocks of kVoidMoonYearSize,
  // each with a 2-byte year code, a 2-byte count and 4-byte packed periods. Starting from zeros
  // leaves the reserved bytes and the unused slots at 0, as the loader demands, and gives years
  // not listed a count of 0.
  Bytes bytes(kVoidMoonFileSize, 0);
  auto put = [&bytes](size_t offset, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
      bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
  };
  put(0, static_cast<uint32_t>(code), 2);
  for (int y = 0; y < 100; ++y) {
    const size_t offset = 4 + static_cast<size_t>(kVoidMoonYearSize) * y;
    // Written before the lookup, so a year without periods carries its code too: year 30 of
    // century 10000 holds 10030. A wrong year code makes the loader refuse the file.
    put(offset, static_cast<uint32_t>(code + y), 2);
    const auto found = years.find(y);
    if (found == years.end()) {
      continue;
    }
    put(offset + 2, static_cast<uint32_t>(found->second.size()), 2);
    for (size_t j = 0; j < found->second.size(); ++j) {
      put(offset + 4 + 4 * j, found->second[j].Pack(), 4);
    }
  }
  return bytes;
}

CDateTime Utc(int year, int month, int day, int hour, int minute, int second = 0) {
  CDateTime value(0);
  value.Set(year, month, day, hour, minute, second, true, false);
  return value;
}

// The fixture year 2024: a period of 31 December 2023 first, then periods in each month.
YearPeriods Year2024() {
  // Starts at 22:00 and lasts 300 minutes, so it ends at 03:00 on 1 January 2024. Being first, it
  // moves the rest up by one: the five periods of month m begin at position 1 + 5 * (m - 1), and
  // the year holds 61.
  YearPeriods periods = {{12, 31, 22 * 60, 300}};
  for (int month = 1; month <= 12; ++month) {
    periods.push_back({month, 3, 600, 120});   // 10:00 - 12:00
    periods.push_back({month, 5, 300, 60});    // 05:00 - 06:00
    periods.push_back({month, 20, 1380, 60});  // 23:00 - 00:00 of the 21st
    periods.push_back({month, 21, 0, 90});     // touches the one before: joined
    periods.push_back({month, 21, 90, 30});    // and this one too
  }
  return periods;
}

// Starts each test with empty tables. The loaded tables are one object shared by the tests, so
// they are cleared both before and after; otherwise one test's centuries would show up in the
// next.
class VoidMoonTablesTest : public datafiletest::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    LoadedVoidMoonCenturies() = VoidMoonCenturies{};
    // This one file stands for the whole ephemeris folder. Tests that compute periods look at
    // hasEphemeris_ and skip without it; the table tests run either way.
    hasEphemeris_ = fs::exists(fs::path(kEpheDir) / "sepl_18.se1");
    if (hasEphemeris_) {
      fs::create_directory_symlink(kEpheDir, program_ / "EPHE");
      SetUpEphemerisFiles();
    }
  }
  void TearDown() override {
    LoadedVoidMoonCenturies() = VoidMoonCenturies{};
    ProgramFolderTest::TearDown();
  }

  void PutCentury(int code, const std::map<int, YearPeriods>& years) {
    PutOnDisk("MDC\\" + std::to_string(code) + ".mdc", VoidMoonFile(code, years));
  }
  // Centuries 9900 (1999 with a period on the 15th of January to November and two in December)
  // and 10000 (2023 with a period on the 15th
  // of January to November and three in December, the fixture year 2024 and two periods in
  // 2027).
  void LoadStandard() {
    YearPeriods year1999;
    for (int month = 1; month <= 11; ++month) {
      year1999.push_back({month, 15, 0, 60});
    }
    year1999.insert(year1999.end(), {{12, 10, 60, 30}, {12, 31, 1000, 100}});
    // A year code is the year plus 8000: 1999 is 9999, index 99 of century 9900, and 2024 is
    // 10024, index 24 of century 10000.
    PutCentury(9900, {{99, year1999}});
    YearPeriods year2023;
    for (int month = 1; month <= 11; ++month) {
      year2023.push_back({month, 15, 0, 60});
    }
    year2023.insert(year2023.end(), {{12, 1, 0, 60}, {12, 10, 0, 60}, {12, 30, 600, 60}});
    PutCentury(10000, {{23, year2023}, {24, Year2024()}, {27, {{6, 1, 0, 10}, {6, 2, 0, 10}}}});
    // An ASSERT in a helper returns from the helper alone, so after a failure here the calling
    // test still goes on.
    ASSERT_EQ(LoadVoidMoonCenturies(), 2);
  }

  bool hasEphemeris_ = false;
};

TEST_F(VoidMoonTablesTest, WholeFilesLoadAndShortOnesAreDropped) {
  PutCentury(9900, {});
  Bytes shortFile = VoidMoonFile(10000, {{0, {{1, 1, 0, 10}}}});
  shortFile.pop_back();
  PutOnDisk("MDC\\10000.mdc", shortFile);
  PutCentury(10100, {});
  EXPECT_EQ(LoadVoidMoonCenturies(), 2);
  const VoidMoonCenturies& tables = LoadedVoidMoonCenturies();
  ASSERT_EQ(tables.Count(), 2);
  EXPECT_EQ(tables.Code(0), 9900);
  EXPECT_EQ(tables.Code(1), 10100);
  EXPECT_EQ(tables.lowest, 9900);
  EXPECT_EQ(tables.highest, 10100);
  // The index has 12 entries for each of the 100 years of a loaded century, so 2 * 1200, and none
  // for the dropped century between the two.
  EXPECT_EQ(tables.monthIndex.size(), 2400u);
}

// Each damaged form of a file, beside the program or in the archive, is named in one box with
// the others and left out, its years computed; a damaged file beside the program gives way to
// the shipped copy.
TEST_F(VoidMoonTablesTest, DamagedFilesAreNamedAndLeftOut) {
  const Bytes sound = VoidMoonFile(10000, {{24, Year2024()}});
  const size_t count = 4 + kVoidMoonYearSize * 24 + 2;  // the period count of 2024
  const size_t first = count + 2;                       // its first period
  // Flips the bits of mask in one byte of a copy, so the form differs from the sound file in just
  // that place.
  auto changed = [&sound](size_t offset, uint8_t mask) {
    Bytes bytes = sound;
    bytes[offset] ^= mask;
    return bytes;
  };
  // The masks follow the packed layout. The count 61 gains 0x8000. Slot 70 lies past the 61 in
  // use. In period 1, 0x40 in byte 2 is bit 10 of the start: 600 + 1024 = 1624, beyond 1439.
  // Period 3, at 23:00 on 20 January, grows from 60 to 188 minutes and runs over the next start.
  // In period 20, of 21 April, bit 28 turns month 4 into 5, which puts 21 May ahead of 3 May.
  const std::pair<const char*, Bytes> forms[] = {
      {"zeroed", Bytes(kVoidMoonFileSize, 0)},
      {"random", filetest::RandomBytes(kVoidMoonFileSize, 7)},
      {"another century", VoidMoonFile(10100, {{24, Year2024()}})},
      {"reserved bytes", changed(2, 1)},
      {"a year's code", changed(4 + kVoidMoonYearSize * 30, 1)},
      {"too many periods", changed(count + 1, 0x80)},
      {"a slot after the periods", changed(first + 4 * 70, 1)},
      {"a start past midnight", changed(first + 4 * 1 + 2, 0x40)},
      {"a period reaching into the next", changed(first + 4 * 3, 0x80)},
      {"a period out of order", changed(first + 4 * 20 + 3, 0x10)},
  };
  for (const auto& [name, bytes] : forms) {
    SCOPED_TRACE(name);
    for (bool inArchive : {false, true}) {
      SCOPED_TRACE(inArchive ? "in the archive" : "beside the program");
      // The folder and the open archive are cleared on each round, or files of the round before
      // could still be found.
      fs::remove_all(DiskPath("MDC"));
      CSxArr::Instance().Close();
      // Century 9900 is sound in each round, so a load gives 1 when 10000 is lost and 2 when its
      // shipped copy steps in.
      std::vector<datafiletest::Item> items = {{u"MDC\\9900.mdc", VoidMoonFile(9900, {})}};
      items.push_back({u"MDC\\10000.mdc", inArchive ? bytes : sound});
      OpenArchive(CSxArr::Instance(), items);
      if (!inArchive) PutOnDisk("MDC\\10000.mdc", bytes);
      testsupport::ScriptedPresenter presenter;
      // Beside the program the shipped copy takes the damaged file's place.
      EXPECT_EQ(LoadVoidMoonCenturies(), inArchive ? 1 : 2);
      EXPECT_EQ(LoadedVoidMoonCenturies().Code(0), 9900);
      ASSERT_EQ(presenter.Asked().size(), 1u);
      EXPECT_EQ(presenter.Asked()[0].text,
                u"Файлы данных программы повреждены и не используются:\n" +
                    datafiletest::U16(program_) + u"/MDC/10000.mdc");
      // Nothing is written beside the program, nor over what is there.
      EXPECT_EQ(fs::exists(DiskPath("MDC\\10000.mdc")), !inArchive);
      if (!inArchive) {
        EXPECT_EQ(filetest::ReadBytes(DiskPath("MDC\\10000.mdc")), bytes);
      }
    }
  }
  CSxArr::Instance().Close();
}

TEST_F(VoidMoonTablesTest, ALoadReplacesTheTables) {
  LoadStandard();
  EXPECT_EQ(LoadVoidMoonCenturies(), 2);
  const VoidMoonCenturies& tables = LoadedVoidMoonCenturies();
  ASSERT_EQ(tables.Count(), 2);
  EXPECT_EQ(tables.Code(1), 10000);
  // Still 2400 and not 4800: the second load drops the old index entries instead of adding to
  // them.
  EXPECT_EQ(tables.monthIndex.size(), 2400u);
  std::filesystem::remove_all(DiskPath("MDC"));
  EXPECT_EQ(LoadVoidMoonCenturies(), 0);
  // The reference still names the shared tables, so it shows the new state. With nothing loaded
  // lowest stands above highest, and no year code can fall between them.
  EXPECT_EQ(tables.lowest, 100000);
  EXPECT_EQ(tables.highest, 0);
}

TEST_F(VoidMoonTablesTest, NothingLoadedFreesTheIndex) {
  EXPECT_EQ(LoadVoidMoonCenturies(), 0);
  EXPECT_TRUE(LoadedVoidMoonCenturies().monthIndex.empty());
  EXPECT_FALSE(VoidMoonCursor::FindMonthStart(10024, 1).IsValid());
}

TEST_F(VoidMoonTablesTest, MonthIndexFindsEachMonthsFirstPeriod) {
  LoadStandard();
  // January starts with the December period of the year before at position 0.
  EXPECT_EQ(VoidMoonCursor::FindMonthStart(10024, 1), VoidMoonCursor(1, 24, 0));
  // A cursor is made from the index of the loaded century, the year in it and the position in the
  // year. Century 10000 has index 1 because 9900 is loaded before it; February is at 1 + 5 = 6.
  for (int month = 2; month <= 12; ++month) {
    EXPECT_EQ(VoidMoonCursor::FindMonthStart(10024, month),
              VoidMoonCursor(1, 24, 1 + 5 * (month - 1)))
        << month;
  }
  EXPECT_EQ(VoidMoonCursor::FindMonthStart(10023, 12), VoidMoonCursor(1, 23, 11));
  EXPECT_EQ(VoidMoonCursor::FindMonthStart(9999, 12), VoidMoonCursor(0, 99, 11));
}

TEST_F(VoidMoonTablesTest, FindMonthStartGivesNoneOutsideTheLoadedCenturies) {
  PutCentury(9900, {{50, {{3, 1, 0, 10}}}});
  PutCentury(10100, {{50, {{3, 1, 0, 10}}}});
  ASSERT_EQ(LoadVoidMoonCenturies(), 2);
  struct Case {
    int yearCode;
    int month;
    bool found;
  };
  // 9850 lies below the lowest century and 10250 past the end of the highest. 10050 is between the
  // two, so comparing with lowest and highest alone would not rule it out.
  const Case cases[] = {
      {9950, 3, true},   {10150, 3, true},  {9850, 3, false},
      {10250, 3, false}, {10050, 3, false},  // the century between is missing
      {9951, 3, false},                      // a year without periods
      {9950, 0, false},  {9950, 13, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VoidMoonCursor::FindMonthStart(c.yearCode, c.month).IsValid(), c.found)
        << c.yearCode << "/" << c.month;
  }
}

TEST_F(VoidMoonTablesTest, CursorCrossesYearsAndCenturies) {
  LoadStandard();
  std::vector<VoidMoonCursor> forward;
  VoidMoonCursor cursor = VoidMoonCursor::FindMonthStart(9999, 1);
  for (; cursor.IsValid(); cursor.NextPeriod()) {
    forward.push_back(cursor);
  }
  // Stepping past the last period turns the cursor into the default one, which reads as 0 and
  // refuses to move further.
  EXPECT_EQ(cursor, VoidMoonCursor());
  EXPECT_EQ(cursor.PeriodAt(), 0u);
  EXPECT_FALSE(cursor.NextPeriod());
  const size_t count2024 = Year2024().size();
  // 13 periods of 1999, 14 of 2023, 61 of 2024 and 2 of 2027 make 90. So 2023 begins at 13, 2024
  // at 27 and 2027 at 27 + 61 = 88.
  ASSERT_EQ(forward.size(), 13 + 14 + count2024 + 2);
  EXPECT_EQ(forward[0], VoidMoonCursor(0, 99, 0));
  EXPECT_EQ(forward[12], VoidMoonCursor(0, 99, 12));
  EXPECT_EQ(forward[13], VoidMoonCursor(1, 23, 0));  // into the next century, years 0..22 empty
  EXPECT_EQ(forward[27], VoidMoonCursor(1, 24, 0));
  EXPECT_EQ(forward[27 + count2024], VoidMoonCursor(1, 27, 0));  // years 25 and 26 empty
  EXPECT_EQ(forward.back(), VoidMoonCursor(1, 27, 1));

  std::vector<VoidMoonCursor> backward;
  cursor = forward.back();
  for (; cursor.IsValid(); cursor.PrevPeriod()) {
    // Inserting at the front restores the order of time, so the two walks can be compared whole.
    backward.insert(backward.begin(), cursor);
  }
  EXPECT_EQ(backward, forward);
  EXPECT_FALSE(cursor.PrevPeriod());
}

TEST_F(VoidMoonTablesTest, CursorStopsAtAGapBetweenCenturies) {
  PutCentury(9900, {{99, {{12, 1, 0, 10}}}});
  PutCentury(10100, {{0, {{1, 5, 0, 10}}}});
  ASSERT_EQ(LoadVoidMoonCenturies(), 2);
  VoidMoonCursor cursor = VoidMoonCursor::FindMonthStart(9999, 12);
  // The two centuries are neighbours by index, 0 and 1, but their codes are 200 apart. Stepping
  // from 1999 to 2100 would pass over a century with no data as if it had no periods, so the step
  // fails both ways.
  EXPECT_FALSE(cursor.NextPeriod());
  cursor = VoidMoonCursor::FindMonthStart(10100, 1);
  EXPECT_FALSE(cursor.PrevPeriod());
}

TEST_F(VoidMoonTablesTest, PeriodBoundsDateDecemberAndJanuaryByPosition) {
  // A year of 140 periods: months by position as the rule needs them.
  YearPeriods periods(140, VoidMoonPeriod{6, 15, 0, 10});
  // The positions lie on both sides of two limits. December at 0 and 9 belongs to the year before,
  // at 10 to the block's own year. January at 130 belongs to the own year, at 131 and 139 to the
  // year after.
  periods[0] = {12, 30, 1380, 120};
  periods[9] = {12, 31, 0, 30};
  periods[10] = {12, 31, 60, 30};
  periods[130] = {1, 2, 0, 30};
  periods[131] = {1, 1, 30, 30};
  periods[139] = {1, 3, 0, 1440};
  // Out of the order of time, so a load would refuse the file: the block is put in place.
  const Bytes file = VoidMoonFile(10000, {{24, periods}});
  // Fills by hand what a load would fill: the block, then lowest and highest, and last the month
  // index, which is built from the tables as they stand.
  VoidMoonCenturies& tables = LoadedVoidMoonCenturies();
  tables.blocks.push_back(std::make_unique<VoidMoonBlock>());
  std::copy(file.begin(), file.end(), tables.blocks.back()->begin());
  tables.lowest = tables.highest = 10000;
  BuildVoidMoonMonthIndex();
  struct Case {
    int position;
    CDateTime start;
    CDateTime end;
  };
  // An end is the start plus the length, carried over midnight: 1380 + 120 is 1500, one hour into
  // 31 December, and a length of 1440 from midnight ends at 00:00 the next day.
  const Case cases[] = {
      {0, Utc(2023, 12, 30, 23, 0), Utc(2023, 12, 31, 1, 0)},
      {9, Utc(2023, 12, 31, 0, 0), Utc(2023, 12, 31, 0, 30)},
      {10, Utc(2024, 12, 31, 1, 0), Utc(2024, 12, 31, 1, 30)},
      {1, Utc(2024, 6, 15, 0, 0), Utc(2024, 6, 15, 0, 10)},
      {130, Utc(2024, 1, 2, 0, 0), Utc(2024, 1, 2, 0, 30)},
      {131, Utc(2025, 1, 1, 0, 30), Utc(2025, 1, 1, 1, 0)},
      {139, Utc(2025, 1, 3, 0, 0), Utc(2025, 1, 4, 0, 0)},
  };
  for (const Case& c : cases) {
    CDateTime start(0);
    CDateTime end(0);
    ASSERT_TRUE(VoidMoonCursor(0, 24, c.position).PeriodBounds(start, end));
    EXPECT_EQ(start, c.start) << c.position << ": " << start.FormatWithCommaA();
    EXPECT_EQ(end, c.end) << c.position << ": " << end.FormatWithCommaA();
  }
  // Begun at 1, so the zeros expected below must come from the call.
  CDateTime start(1);
  CDateTime end(1);
  EXPECT_FALSE(VoidMoonCursor().PeriodBounds(start, end));
  EXPECT_EQ(start, CDateTime(0));
  EXPECT_EQ(end, CDateTime(0));
}

TEST(VoidMoonPeriodTest, UnpackRoundTrips) {
  // Month 15, day 31, start 2047 and length 4095 are the largest values their 4, 5, 11 and 12 bits
  // can hold. Some are no real date or minute: packing does not check ranges.
  const VoidMoonPeriod cases[] = {
      {1, 1, 0, 0}, {12, 31, 1439, 4095}, {6, 15, 720, 1}, {2, 29, 2047, 2048}, {15, 31, 0, 7},
  };
  for (const VoidMoonPeriod& c : cases) {
    const uint32_t packed = c.Pack();
    const VoidMoonPeriod back = VoidMoonPeriod::Unpack(packed);
    EXPECT_EQ(back.month, c.month);
    EXPECT_EQ(back.day, c.day);
    EXPECT_EQ(back.start, c.start);
    EXPECT_EQ(back.length, c.length);
  }
  EXPECT_EQ((VoidMoonPeriod{3, 7, 605, 1234}.Pack()),
            (3u << 28) | (7u << 23) | (605u << 12) | 1234u);
  // In binary this is 1100 01111 01001011010 010011010010, cut into month, day, start and length.
  const VoidMoonPeriod fields = VoidMoonPeriod::Unpack(0xC7A5A4D2u);
  EXPECT_EQ(fields.month, 12);
  EXPECT_EQ(fields.day, 15);
  EXPECT_EQ(fields.start, 0x25A);
  EXPECT_EQ(fields.length, 0x4D2);
}

TEST_F(VoidMoonTablesTest, QueriesInsideTheTables) {
  LoadStandard();
  struct Case {
    CDateTime moment;
    bool isVoid;
    CDateTime start;
    CDateTime end;
  };
  // Inside a period the bounds are those of the joined period; outside, they run from the end of
  // the period before to the start of the next. Both ends count as void, while one second after
  // 12:00 does not. For 1 March the gap begins at 02:00 on 21 February, where three joined periods
  // end.
  const Case cases[] = {
      // At the start and at the end of a period, and inside it.
      {Utc(2024, 3, 3, 10, 0), true, Utc(2024, 3, 3, 10, 0), Utc(2024, 3, 3, 12, 0)},
      {Utc(2024, 3, 3, 12, 0), true, Utc(2024, 3, 3, 10, 0), Utc(2024, 3, 3, 12, 0)},
      {Utc(2024, 3, 3, 11, 15, 30), true, Utc(2024, 3, 3, 10, 0), Utc(2024, 3, 3, 12, 0)},
      // Between two periods, also across a month's start.
      {Utc(2024, 3, 3, 12, 0, 1), false, Utc(2024, 3, 3, 12, 0), Utc(2024, 3, 5, 5, 0)},
      {Utc(2024, 3, 4, 0, 0), false, Utc(2024, 3, 3, 12, 0), Utc(2024, 3, 5, 5, 0)},
      {Utc(2024, 3, 1, 8, 0), false, Utc(2024, 2, 21, 2, 0), Utc(2024, 3, 3, 10, 0)},
      // Three periods that touch are joined, from any of them.
      {Utc(2024, 5, 20, 23, 30), true, Utc(2024, 5, 20, 23, 0), Utc(2024, 5, 21, 2, 0)},
      {Utc(2024, 5, 21, 0, 0), true, Utc(2024, 5, 20, 23, 0), Utc(2024, 5, 21, 2, 0)},
      {Utc(2024, 5, 21, 1, 45), true, Utc(2024, 5, 20, 23, 0), Utc(2024, 5, 21, 2, 0)},
      // A December period listed first in 2024 is dated 2023, found from December 2023.
      {Utc(2023, 12, 31, 23, 0), true, Utc(2023, 12, 31, 22, 0), Utc(2024, 1, 1, 3, 0)},
      {Utc(2024, 1, 1, 1, 0), true, Utc(2023, 12, 31, 22, 0), Utc(2024, 1, 1, 3, 0)},
      {Utc(2023, 12, 31, 12, 0), false, Utc(2023, 12, 30, 11, 0), Utc(2023, 12, 31, 22, 0)},
      // Across centuries.
      {Utc(1999, 12, 31, 20, 0), false, Utc(1999, 12, 31, 18, 20), Utc(2023, 1, 15, 0, 0)},
  };
  for (const Case& c : cases) {
    CDateTime start(0);
    CDateTime end(0);
    const bool isVoid = IsMoonVoidOfCourse(c.moment, 0.0, start, end);
    EXPECT_EQ(isVoid, c.isVoid) << c.moment.FormatWithCommaA();
    EXPECT_EQ(start, c.start) << c.moment.FormatWithCommaA() << ": " << start.FormatWithCommaA();
    EXPECT_EQ(end, c.end) << c.moment.FormatWithCommaA() << ": " << end.FormatWithCommaA();
  }
}

TEST_F(VoidMoonTablesTest, OffsetConvertsTheMomentAndTheBounds) {
  LoadStandard();
  // The offset is a part of a day, local time minus UT. With +3 hours, 13:00 is looked up as
  // 10:00, found in 10:00 - 12:00, and the bounds come back as 13:00 - 15:00. With offset 0 the
  // same clock time falls after the period.
  const double threeHours = 3.0 / 24.0;
  struct Case {
    double offset;
    CDateTime local;
    bool isVoid;
    CDateTime start;
    CDateTime end;
  };
  const Case cases[] = {
      {threeHours, Utc(2024, 3, 3, 13, 0), true, Utc(2024, 3, 3, 13, 0), Utc(2024, 3, 3, 15, 0)},
      {threeHours, Utc(2024, 3, 3, 15, 0), true, Utc(2024, 3, 3, 13, 0), Utc(2024, 3, 3, 15, 0)},
      {threeHours, Utc(2024, 3, 3, 12, 0), false, Utc(2024, 2, 21, 5, 0), Utc(2024, 3, 3, 13, 0)},
      {-threeHours, Utc(2024, 3, 3, 7, 0), true, Utc(2024, 3, 3, 7, 0), Utc(2024, 3, 3, 9, 0)},
      {0.0, Utc(2024, 3, 3, 13, 0), false, Utc(2024, 3, 3, 12, 0), Utc(2024, 3, 5, 5, 0)},
  };
  for (const Case& c : cases) {
    CDateTime start(0);
    CDateTime end(0);
    EXPECT_EQ(IsMoonVoidOfCourse(c.local, c.offset, start, end), c.isVoid)
        << c.local.FormatWithCommaA();
    EXPECT_EQ(start, c.start) << start.FormatWithCommaA();
    EXPECT_EQ(end, c.end) << end.FormatWithCommaA();
  }
}

TEST_F(VoidMoonTablesTest, MomentsOutsideThePeriodsAreComputed) {
  if (!hasEphemeris_) {
    GTEST_SKIP() << "no ephemeris files";
  }
  LoadStandard();
  // Outside the loaded centuries, in a year without periods, and past the last period.
  const CDateTime moments[] = {Utc(1950, 4, 1, 12, 0), Utc(2050, 4, 1, 12, 0),
                               Utc(2027, 6, 2, 0, 30)};
  // The standard files list no periods for 1950 and 2050. On 2 June 2027 the last period ends at
  // 00:10, so at 00:30 no later one closes the gap. The query must then match the direct
  // computation, bounds included.
  for (const CDateTime& moment : moments) {
    CDateTime start(0);
    CDateTime end(0);
    CDateTime computedStart(0);
    CDateTime computedEnd(0);
    const bool computed = ComputeVoidMoonPeriod(moment, computedStart, computedEnd);
    EXPECT_EQ(IsMoonVoidOfCourse(moment, 0.0, start, end), computed) << moment.FormatWithCommaA();
    EXPECT_EQ(start, computedStart) << moment.FormatWithCommaA();
    EXPECT_EQ(end, computedEnd) << moment.FormatWithCommaA();
    // Both pairs of bounds begin at 0, so the comparisons above would also pass if nothing had
    // been filled in; this one would not.
    EXPECT_NE(start, end);
  }
}

TEST_F(VoidMoonTablesTest, WithNoFilesEveryQueryIsComputed) {
  if (!hasEphemeris_) {
    GTEST_SKIP() << "no ephemeris files";
  }
  ASSERT_EQ(LoadVoidMoonCenturies(), 0);
  for (const CDateTime& moment : {Utc(2024, 3, 3, 11, 0), Utc(1800, 7, 14, 6, 30)}) {
    CDateTime start(0);
    CDateTime end(0);
    CDateTime computedStart(0);
    CDateTime computedEnd(0);
    const bool computed = ComputeVoidMoonPeriod(moment, computedStart, computedEnd);
    EXPECT_EQ(IsMoonVoidOfCourse(moment, 0.0, start, end), computed);
    EXPECT_EQ(start, computedStart);
    EXPECT_EQ(end, computedEnd);
    // Holds for either answer, as the bounds enclose the moment whether it lies in a period or in
    // a gap.
    EXPECT_TRUE(start <= moment && moment <= end) << moment.FormatWithCommaA();
  }
}

}  // namespace
