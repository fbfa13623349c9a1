/*
 * Checks the values a CPersonRecord starts with, how it takes over a chart or another record, and
 * the letter it shows for the sex. The texts, indices and chart are public fields, so the tests
 * set them directly and read them back after the call under test.
 */
#include <gtest/gtest.h>

#include "astro/chart/AstroIds.h"
#include "astro/records/CPersonRecord.h"

namespace {

// The four indices start at -1, not 0, because 0 is a usable position in a list.
TEST(CPersonRecord, NewRecord) {
  const CPersonRecord record;
  EXPECT_EQ(record.Text1, u"");
  EXPECT_EQ(record.Text2, u"");
  EXPECT_EQ(record.Text3, u"");
  EXPECT_EQ(record.NameIndex, -1);
  EXPECT_EQ(record.TextIndex, -1);
  EXPECT_EQ(record.PictureIndex, -1);
  EXPECT_EQ(record.NotesIndex, -1);
  EXPECT_EQ(record.Chart.Type, kFormulaOwnership);
  EXPECT_EQ(record.Chart.LocalMoment, CChart::DefaultMoment());
  EXPECT_EQ(record.Chart.Planets[kFortune].EnglishName, u"Fortune");
}

// Only the chart comes from the argument; the notes index keeps its starting value of -1.
TEST(CPersonRecord, FromChart) {
  CChart chart;
  chart.Name = u"Пётр";
  chart.Sex = 1;
  const CPersonRecord record(chart);
  EXPECT_EQ(record.Chart.Name, u"Пётр");
  EXPECT_EQ(record.NotesIndex, -1);
  EXPECT_EQ(record.SexText(), u"М");
}

TEST(CPersonRecord, AssignCopiesTextsIndicesAndChart) {
  CPersonRecord source;
  source.Text1 = u"AbCdEfGhIjKlMnOpQrStUvWxYz012";
  source.Text2 = u"layout";
  source.Text3 = u"0123456";
  source.NameIndex = 1;
  source.TextIndex = 2;
  source.PictureIndex = 3;
  source.NotesIndex = 4;
  source.Chart.Place = u"Тверь";
  source.Chart.Planets[kMoon].Sign = kCancer;

  CPersonRecord copy;
  copy.Assign(source);
  EXPECT_EQ(copy.Text1, source.Text1);
  EXPECT_EQ(copy.Text2, u"layout");
  EXPECT_EQ(copy.Text3, u"0123456");
  EXPECT_EQ(copy.NameIndex, 1);
  EXPECT_EQ(copy.TextIndex, 2);
  EXPECT_EQ(copy.PictureIndex, 3);
  EXPECT_EQ(copy.NotesIndex, 4);
  EXPECT_EQ(copy.Chart.Place, u"Тверь");
  EXPECT_EQ(copy.Chart.Planets[kMoon].Sign, kCancer);

  // Changing the copy must leave the source at Cancer, which shows that the planets are not shared
  // between the two charts.
  copy.Chart.Planets[kMoon].Sign = kLeo;
  EXPECT_EQ(source.Chart.Planets[kMoon].Sign, kCancer);

  // Assigning a record to itself must keep its contents. The reference hides the self-assignment
  // from compilers that warn about it. The sign stays Leo, the value set on the copy just above.
  CPersonRecord& self = copy;
  copy.Assign(self);
  EXPECT_EQ(copy.Text1, source.Text1);
  EXPECT_EQ(copy.Chart.Planets[kMoon].Sign, kLeo);
}

// Only 1 and 2 have a letter; zero, negative and larger values all give "-" and are not refused.
TEST(CPersonRecord, SexText) {
  struct Case {
    int sex;
    std::u16string_view want;
  } cases[] = {{1, u"М"}, {2, u"Ж"}, {0, u"-"}, {7, u"-"}, {-1, u"-"}};
  for (const auto& c : cases) {
    CPersonRecord record;
    record.Chart.Sex = c.sex;
    EXPECT_EQ(record.SexText(), c.want) << c.sex;
  }
}

}  // namespace
