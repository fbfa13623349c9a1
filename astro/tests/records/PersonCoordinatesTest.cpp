#include <gtest/gtest.h>

#include "astro/records/CPersonRecord.h"

namespace {

TEST(CPersonRecord, CoordinateTexts) {
  struct Case {
    double latitude;
    double longitude;
    const char16_t* latitudeText;
    const char16_t* longitudeText;
  };
  const Case cases[] = {
      {55.75, 37.6167, u"55n45", u"37e37"},
      {-33.8667, -0.5, u"33s52", u"00w30"},
      {0.0, 0.0, u"00n00", u"00e00"},
      {-89.99, 179.99, u"89s59", u"179e59"},
  };
  for (const Case& c : cases) {
    CPersonRecord record;
    record.Chart.Latitude = c.latitude;
    record.Chart.Longitude = c.longitude;
    EXPECT_EQ(record.LatitudeText(), c.latitudeText) << c.latitude;
    EXPECT_EQ(record.LongitudeText(), c.longitudeText) << c.longitude;
  }
}

}  // namespace
