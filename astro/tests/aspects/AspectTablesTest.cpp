/*
 * Checks the two aspect tables against one hand-written list of nineteen rows. ExpectRow compares
 * a table entry with its row field by field, after Expand has filled out the shortened orb list
 * and Argb has packed the colour. The major table is held to five of the same rows, so the two
 * tables must agree on names, flags, colours, angles and orbs. Width and glyph differ between them
 * and are passed in beside the row.
 */
#include <gtest/gtest.h>

#include <array>
#include <string_view>
#include <vector>

#include "astro/aspects/AspectTables.h"

namespace {

struct Row {
  std::u16string_view name;
  bool minor;
  bool major;
  std::array<uint32_t, 4> argb;
  double angle;
  uint16_t glyph;
  std::vector<double> orbs;  // the first orbs, the last one repeated to body 13
};

const Row kRows[19] = {
    {u"Соединение", false, true, {255, 0, 0, 255}, 0, 194, {12, 10, 5, 5, 5, 8, 5, 5, 5, 0.1, 5}},
    {u"Полусептиль", true, false, {255, 100, 255, 100}, 25.7, 242, {0.3, 0.3, 0.2}},
    {u"Полусектиль", true, false, {255, 0, 160, 0}, 30, 200, {1.5, 1}},
    {u"Полуквинтиль", false, false, {255, 100, 255, 100}, 36, 243, {1.5, 1}},
    {u"Нонагон", true, false, {255, 255, 0, 255}, 40, 243, {1.5, 1}},
    {u"Полуквадрат", true, false, {255, 0, 0, 0}, 45, 199, {1}},
    {u"Септиль", false, false, {255, 100, 255, 100}, 51.4, 204, {1.5, 1.5, 1}},
    {u"Секстиль", false, true, {255, 0, 160, 0}, 60, 198, {6.5, 6, 5, 5, 5, 8, 5}},
    {u"Квинтиль", false, false, {255, 100, 255, 100}, 72, 202, {1.5, 1.5, 1}},
    {u"Квадрат", false, true, {255, 255, 0, 0}, 90, 197, {10, 8, 5, 5, 5, 7, 5, 5, 5, 5, 1}},
    {u"Сентагон", false, false, {255, 255, 160, 255}, 100, 246, {1}},
    {u"Бисептиль", false, false, {255, 100, 255, 100}, 102.9, 245, {1, 1, 0.7}},
    {u"Полутораквинтиль", false, false, {255, 0, 255, 0}, 108, 241, {1}},
    {u"Тригон", false, true, {255, 0, 160, 0}, 120, 196, {12, 8, 5}},
    {u"Полутораквадрат", true, false, {255, 0, 0, 0}, 135, 203, {1}},
    {u"Биквинтиль", false, false, {255, 0, 255, 0}, 144, 247, {1}},
    {u"Квиконс", false, false, {255, 255, 0, 0}, 150, 201, {1}},
    {u"Трисептиль", false, false, {255, 100, 255, 100}, 154.3, 244, {0.5, 0.5, 0.3}},
    {u"Оппозиция", false, true, {255, 255, 0, 0}, 180, 195, {12, 10, 5, 5, 5, 8, 5}},
};

// An index past the end of the list takes its last value, so {1.5, 1} becomes 1.5 followed by
// thirteen 1s. The list must not be empty: size() - 1 would wrap round and the read would go out
// of bounds.
std::array<double, 14> Expand(const std::vector<double>& orbs) {
  std::array<double, 14> all{};
  for (size_t i = 0; i < all.size(); ++i) {
    all[i] = orbs[std::min(i, orbs.size() - 1)];
  }
  return all;
}

// Alpha goes into the top byte: {255, 0, 160, 0} becomes 0xFF00A000. The parts are not masked, so
// one above 255 would spill into its neighbour.
uint32_t Argb(const std::array<uint32_t, 4>& parts) {
  return parts[0] << 24 | parts[1] << 16 | parts[2] << 8 | parts[3];
}

void ExpectRow(const AspectDef& entry, const Row& row, double width, uint16_t glyph, int index) {
  EXPECT_EQ(entry.Name, row.name) << index;
  EXPECT_EQ(entry.Minor, row.minor) << index;
  EXPECT_EQ(entry.Major, row.major) << index;
  EXPECT_EQ(entry.Colour, Argb(row.argb)) << index;
  EXPECT_EQ(entry.Angle, row.angle) << index;
  EXPECT_EQ(entry.Orbs, Expand(row.orbs)) << index;
  EXPECT_EQ(entry.Width, width) << index;
  EXPECT_EQ(entry.Glyph, glyph) << index;
}

TEST(AspectTablesTest, FullTableHoldsTheNineteenAspects) {
  ASSERT_EQ(AspectTable.size(), 19u);
  for (int i = 0; i < 19; ++i) {
    ExpectRow(AspectTable[i], kRows[i], 2.5, kRows[i].glyph, i);
  }
}

TEST(AspectTablesTest, MajorTableHoldsFiveEntriesWithUnicodeGlyphs) {
  // Positions in kRows of the five rows whose major flag is set, in the order the major table
  // keeps them.
  const int entries[5] = {0, 7, 9, 13, 18};
  const uint16_t glyphs[5] = {9740, 9865, 9633, 9651, 9741};
  ASSERT_EQ(MajorAspectTable.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    ExpectRow(MajorAspectTable[i], kRows[entries[i]], 5.0, glyphs[i], entries[i]);
  }
}

TEST(AspectTablesTest, SeventhsAreStoredAsTheirDecimals) {
  EXPECT_EQ(AspectTable[1].Angle, 25.7);
  EXPECT_EQ(AspectTable[6].Angle, 51.4);
  EXPECT_EQ(AspectTable[11].Angle, 102.9);
  EXPECT_EQ(AspectTable[17].Angle, 154.3);
  // 360 / 7 is about 51.43, and EXPECT_EQ compares doubles exactly, so an angle computed from the
  // fraction would fail the checks above.
  EXPECT_NE(AspectTable[6].Angle, 360.0 / 7);
}

TEST(AspectTablesTest, PlutosConjunctionOrbIsATenth) {
  EXPECT_EQ(AspectTable[0].Orbs[9], 0.1);
  EXPECT_EQ(MajorAspectTable[0].Orbs[9], 0.1);
  for (int i = 1; i < 5; ++i) {
    EXPECT_EQ(MajorAspectTable[i].Orbs[9], 5.0) << i;
  }
}

}  // namespace
