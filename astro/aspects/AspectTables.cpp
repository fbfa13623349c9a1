/*
 * Builds both aspect tables from constants at compile time. The five major aspects are defined
 * once and go into the full table as they are, and into the short one through Major, so a change
 * of angle, colour or orb reaches both.
 */
#include "astro/aspects/AspectTables.h"

namespace {

constexpr uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

// Orbs of the first bodies, then `rest` for the remaining ones.
constexpr std::array<double, 14> Orbs(std::initializer_list<double> first, double rest) {
  // Bodies beyond the list get the common value: Orbs({12, 8}, 5) gives 12 to body 0, 8 to body 1
  // and 5 to bodies 2 to 13. A list of more than 14 values would not compile, because the index
  // would leave the array during constant evaluation.
  std::array<double, 14> orbs{};
  size_t i = 0;
  for (double orb : first) {
    orbs[i++] = orb;
  }
  for (; i < orbs.size(); ++i) {
    orbs[i] = rest;
  }
  return orbs;
}

constexpr double kWidth = 2.5;
constexpr double kMajorWidth = 5.0;

constexpr AspectDef kConjunction = {
    false,  true, Argb(255, 0, 0, 255), 0, Orbs({12, 10, 5, 5, 5, 8, 5, 5, 5, 0.1}, 5),
    kWidth, 194,  u"Соединение"};
constexpr AspectDef kSextile = {
    false, true, Argb(255, 0, 160, 0), 60, Orbs({6.5, 6, 5, 5, 5, 8}, 5), kWidth, 198, u"Секстиль"};
constexpr AspectDef kSquare = {
    false, true,      Argb(255, 255, 0, 0), 90, Orbs({10, 8, 5, 5, 5, 7, 5, 5, 5, 5}, 1), kWidth,
    197,   u"Квадрат"};
constexpr AspectDef kTrine = {false, true,     Argb(255, 0, 160, 0), 120, Orbs({12, 8}, 5), kWidth,
                              196,   u"Тригон"};
constexpr AspectDef kOpposition = {
    false,  true, Argb(255, 255, 0, 0), 180, Orbs({12, 10, 5, 5, 5, 8}, 5),
    kWidth, 195,  u"Оппозиция"};

// A major entry: the full entry with its Unicode glyph and the wider line.
constexpr AspectDef Major(AspectDef entry, uint16_t glyph) {
  // The entry is a copy, so the constant keeps its symbol-font glyph and narrower line for
  // AspectTable.
  entry.Width = kMajorWidth;
  entry.Glyph = glyph;
  return entry;
}

}  // namespace

// Sorted by rising angle. The header names the major entries by position, so inserting a row
// shifts those numbers. With constinit the table is ready before any dynamic initialiser runs.
constinit const std::array<AspectDef, 19> AspectTable = {{
    kConjunction,
    {true, false, Argb(255, 100, 255, 100), 25.7, Orbs({0.3, 0.3}, 0.2), kWidth, 242,
     u"Полусептиль"},
    {true, false, Argb(255, 0, 160, 0), 30, Orbs({1.5}, 1), kWidth, 200, u"Полусектиль"},
    {false, false, Argb(255, 100, 255, 100), 36, Orbs({1.5}, 1), kWidth, 243, u"Полуквинтиль"},
    {true, false, Argb(255, 255, 0, 255), 40, Orbs({1.5}, 1), kWidth, 243, u"Нонагон"},
    {true, false, Argb(255, 0, 0, 0), 45, Orbs({}, 1), kWidth, 199, u"Полуквадрат"},
    {false, false, Argb(255, 100, 255, 100), 51.4, Orbs({1.5, 1.5}, 1), kWidth, 204, u"Септиль"},
    kSextile,
    {false, false, Argb(255, 100, 255, 100), 72, Orbs({1.5, 1.5}, 1), kWidth, 202, u"Квинтиль"},
    kSquare,
    {false, false, Argb(255, 255, 160, 255), 100, Orbs({}, 1), kWidth, 246, u"Сентагон"},
    {false, false, Argb(255, 100, 255, 100), 102.9, Orbs({1, 1}, 0.7), kWidth, 245, u"Бисептиль"},
    {false, false, Argb(255, 0, 255, 0), 108, Orbs({}, 1), kWidth, 241, u"Полутораквинтиль"},
    kTrine,
    {true, false, Argb(255, 0, 0, 0), 135, Orbs({}, 1), kWidth, 203, u"Полутораквадрат"},
    {false, false, Argb(255, 0, 255, 0), 144, Orbs({}, 1), kWidth, 247, u"Биквинтиль"},
    {false, false, Argb(255, 255, 0, 0), 150, Orbs({}, 1), kWidth, 201, u"Квиконс"},
    {false, false, Argb(255, 100, 255, 100), 154.3, Orbs({0.5, 0.5}, 0.3), kWidth, 244,
     u"Трисептиль"},
    kOpposition,
}};

// Glyphs here are Unicode characters, not symbol-font codes, so the two tables need different
// fonts.
constinit const std::array<AspectDef, 5> MajorAspectTable = {{
    Major(kConjunction, 0x260C),
    Major(kSextile, 0x2689),
    Major(kSquare, 0x25A1),
    Major(kTrine, 0x25B3),
    Major(kOpposition, 0x260D),
}};
