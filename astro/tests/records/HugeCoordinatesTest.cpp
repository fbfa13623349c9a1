// Coordinates whose numbers lie beyond a double read as no coordinate in every record line, so
// that a save and a reload keep the record as loaded.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "astro/records/BaseLine.h"
#include "astro/records/CRecordBase.h"
#include "astro/records/ZetBase.h"
#include "astro/tests/RecordBaseFixture.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;
using recordtest::Name;

// One latitude and longitude pair as text, with the degrees each must read as. Both line formats
// are tested with the same pairs.
struct CoordinateCase {
  std::u16string latitude, longitude;  // as stored
  double expectedLatitude, expectedLongitude;
};

// The letter e is both the exponent sign and the mark for east: "37e30" is 37 degrees 30 minutes,
// 37 + 30/60 = 37.5, while "5E902e9E902" has exponents on both sides of the mark. In
// "1.79e308n9e307" each number fits a double, but 1.79e308 + 9e307/60 is about 1.805e308, above
// the largest double of about 1.798e308, so the sum has to be checked as well. The first row shows
// that an unusable latitude does not cost the record its longitude.
const CoordinateCase kCases[] = {
    {u"5e902n9e902", u"37e30", 0, 37.5},
    {u"5e902n00", u"5E902e9E902", 0, 0},
    {u"00s-9e902", u"-5E902w00", 0, 0},
    {u"1.79e308n9e307", u"00e9E902", 0, 0},
    {u"95n00", u"1000e00", 95, 1000},  // finite values stay as read
};

// A bad coordinate becomes 0 and the line is still accepted as a record. The values must then
// survive the way through a file unchanged.
TEST(HugeCoordinates, OwnBaseLinesReadFiniteAndSaveBackTheSame) {
  testsupport::ScriptedPresenter presenter;
  const fs::path folder = testsupport::MakeScratchFolder("huge");
  for (const CoordinateCase& c : kCases) {
    SCOPED_TRACE(recordtest::Utf8(c.latitude + u" " + c.longitude));
    CRecordBase base;
    CPersonRecord record;
    // In this format the place comes before the coordinates; in the ZET line below it follows
    // them.
    const std::u16string line = u"Анна;01.02.1990 ;10:00:00;+03:00:00;Город;" + c.latitude +
                                u";" + c.longitude + u";Ж;;;;";
    ASSERT_TRUE(ParseBaseLine(line, base, record));
    EXPECT_TRUE(std::isfinite(record.Chart.Latitude));
    EXPECT_TRUE(std::isfinite(record.Chart.Longitude));
    EXPECT_EQ(record.Chart.Latitude, c.expectedLatitude);
    EXPECT_EQ(record.Chart.Longitude, c.expectedLongitude);

    // Loaded from a file, saved and loaded again: the same record.
    recordtest::WriteCp1251(folder / "in.zbs", line + u"\n");
    CRecordBase loaded;
    ASSERT_TRUE(loaded.LoadText(Name(folder / "in.zbs")));
    // Nothing was edited after the load, so the modified flag is set by hand before saving.
    loaded.SetModified(true);
    ASSERT_TRUE(loaded.SaveText(Name(folder / "out.zbs"), true));
    CRecordBase again;
    ASSERT_TRUE(again.LoadText(Name(folder / "out.zbs")));
    ASSERT_EQ(again.Count(), 1);
    // Compared with the loaded values exactly, without a tolerance: 37.5, 95 and 1000 must come
    // back from their text form as the same doubles.
    EXPECT_EQ(again.At(0).Chart.Latitude, loaded.At(0).Chart.Latitude);
    EXPECT_EQ(again.At(0).Chart.Longitude, loaded.At(0).Chart.Longitude);
  }
  // Neither loading nor saving such values may put a question to the user.
  EXPECT_TRUE(presenter.Asked().empty());
}

// The same pairs through the ZET parser and formatter, in memory and without a file.
TEST(HugeCoordinates, ZetLinesReadFinite) {
  for (const CoordinateCase& c : kCases) {
    SCOPED_TRACE(recordtest::Utf8(c.latitude + u" " + c.longitude));
    CRecordBase base;
    CPersonRecord record;
    const std::u16string line = u"Натал;Анна;01.02.1990 ;10:00:00;+03:00:00;" + c.latitude + u";" +
                                c.longitude + u";Город;;Ж;;;;;;;;;;;;;;Велмора;;;;;0";
    ASSERT_TRUE(ParseZetLine(line, base, record));
    EXPECT_TRUE(std::isfinite(record.Chart.Latitude));
    EXPECT_TRUE(std::isfinite(record.Chart.Longitude));
    EXPECT_EQ(record.Chart.Latitude, c.expectedLatitude);
    EXPECT_EQ(record.Chart.Longitude, c.expectedLongitude);
    // A fresh record and base take the formatted line, so a coordinate lost in formatting cannot
    // be hidden by a value left from the first parse.
    CPersonRecord reread;
    CRecordBase rereadBase;
    ASSERT_TRUE(ParseZetLine(FormatZetLine(record, base, true), rereadBase, reread));
    EXPECT_EQ(reread.Chart.Latitude, record.Chart.Latitude);
    EXPECT_EQ(reread.Chart.Longitude, record.Chart.Longitude);
  }
}

}  // namespace
