// The body marks of a chart and the seven-character marks text of a person record.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "astro/chart/BodyMarks.h"
#include "astro/chart/CChart.h"
#include "astro/chart/CodeAlphabet.h"

namespace {

using Marks = std::array<int, 14>;

// Fills the first 14 bodies by index. The fifteenth, Fortune, keeps its default mark, as it has no
// place in the text.
CChart WithMarks(const Marks& marks) {
  CChart chart;
  for (size_t body = 0; body < marks.size(); ++body) chart.Planets[body].Digit = marks[body];
  return chart;
}

Marks MarksOf(const CChart& chart) {
  Marks marks{};
  for (size_t body = 0; body < marks.size(); ++body) marks[body] = chart.Planets[body].Digit;
  return marks;
}

TEST(BodyMarks, NoMarksGiveSevenZeros) {
  EXPECT_EQ(BodyMarksText(CChart()), u"0000000");
  // Explicit zeros and a chart that was never marked give the same text, so the text cannot tell
  // them apart.
  EXPECT_EQ(BodyMarksText(WithMarks({})), u"0000000");
}

TEST(BodyMarks, EachCharacterCodesTwoBodies) {
  // Neighbouring marks form a two-digit number with the first as tens: 7 and 0 give 70, and 0 and
  // 7 give 7, so the order within a pair matters. With marks up to 7 the largest code is 77, which
  // the alphabet of 101 characters can hold.
  const CChart chart = WithMarks({7, 0, 0, 7, 1, 2, 7, 7, 0, 0, 3, 5, 6, 4});
  const std::u16string text = BodyMarksText(chart);
  ASSERT_EQ(text.size(), 7u);
  const int pairs[7] = {70, 7, 12, 77, 0, 35, 64};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(text[i], CodeChar(pairs[i])) << i;
    EXPECT_EQ(CodeValue(text[i]), pairs[i]) << i;
  }
  EXPECT_EQ(text, u"*7C;0Z$");
}

TEST(BodyMarks, ATableOfMarksRoundTrips) {
  const Marks kTables[] = {
      {},
      {1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6},
      {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7},
      {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7},
      {6, 0, 5, 0, 4, 0, 3, 0, 2, 0, 1, 0, 7, 0},
  };
  for (const Marks& marks : kTables) {
    // The target starts with 3 in every mark, so a mark that the reader fails to write cannot pass
    // for a zero.
    CChart back = WithMarks({3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3});
    ApplyBodyMarksText(back, BodyMarksText(WithMarks(marks)));
    EXPECT_EQ(MarksOf(back), marks);
  }
}

TEST(BodyMarks, ReadingLeavesTheFortuneBodyAndTheOtherFieldsAlone) {
  CChart chart;
  chart.Planets[14].Digit = 5;
  chart.Planets[3].Dignity = 4;
  // Each character stands for a pair, not a single body: '1' is code 01 and sets bodies 0 and 1 to
  // 0 and 1, and '2' sets bodies 2 and 3 to 0 and 2.
  ApplyBodyMarksText(chart, u"1234567");
  EXPECT_EQ(chart.Planets[14].Digit, 5);
  EXPECT_EQ(chart.Planets[3].Dignity, 4);
  EXPECT_EQ(chart.Planets[2].Digit, 0);
  EXPECT_EQ(chart.Planets[3].Digit, 2);
}

TEST(BodyMarks, AShortTextOrAForeignCharacterGivesZeros) {
  // The marks start at 5 to show that a text that ends early still overwrites the remaining bodies
  // with zeros.
  CChart chart = WithMarks({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
  ApplyBodyMarksText(chart, u"C");  // 12, then nothing
  EXPECT_EQ(MarksOf(chart), (Marks{1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  ApplyBodyMarksText(chart, u"Ж\"00000");  // neither is in the alphabet
  EXPECT_EQ(MarksOf(chart), Marks{});
}

TEST(BodyMarks, ClearingSetsTheFourteenMarksToZero) {
  CChart chart = WithMarks({1, 2, 3, 4, 5, 6, 7, 1, 2, 3, 4, 5, 6, 7});
  // Clearing covers the same 14 bodies as the text does, so Fortune's mark must stay.
  chart.Planets[14].Digit = 2;
  ClearBodyMarks(chart);
  EXPECT_EQ(MarksOf(chart), Marks{});
  EXPECT_EQ(chart.Planets[14].Digit, 2);
}

}  // namespace
