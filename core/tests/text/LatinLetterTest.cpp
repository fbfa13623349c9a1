/*
 * Checks LatinLetterOf, which turns one byte of code page 1251 into a Latin capital or another
 * 7-bit code. The first test walks both Cyrillic alphabets, the second covers the remaining kinds
 * of bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/text/CodePage1251.h"
#include "core/text/LatinLetter.h"

namespace {

TEST(LatinLetterOf, MapsEveryCyrillicLetterOfBothCasesByTheTable) {
  const std::string capitals = ToCp1251(u"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
  const std::string smalls = ToCp1251(u"абвгдежзийклмнопрстуфхцчшщъыьэюя");
  // Position i answers the i-th Cyrillic letter. Several share a letter, such as Ж, Й and Ю with
  // J.
  const std::string latin = "ABVGDEJZIJKLMNOPRSTUFXCQHWYYYEJA";
  ASSERT_EQ(capitals.size(), 32u);
  ASSERT_EQ(smalls.size(), 32u);
  for (size_t i = 0; i < latin.size(); ++i) {
    EXPECT_EQ(LatinLetterOf(static_cast<unsigned char>(capitals[i])), latin[i]) << i;
    EXPECT_EQ(LatinLetterOf(static_cast<unsigned char>(smalls[i])), latin[i]) << i;
  }
}

TEST(LatinLetterOf, ClearsBitFiveAndKeepsOrReplacesTheRest) {
  const unsigned char yo = static_cast<unsigned char>(ToCp1251(u"Ё")[0]);
  const unsigned char smallYo = static_cast<unsigned char>(ToCp1251(u"ё")[0]);
  // Below 0x80 bit 0x20 is cleared: 'z' 0x7A becomes 0x5A, '5' 0x35 becomes 0x15. The tested bytes
  // from 0x80 to 0xBF, Ё and ё among them, give 'A'.
  struct Case {
    unsigned char byte;
    char latin;
  } cases[] = {
      {'z', 'Z'},  {'a', 'A'},   {'Q', 'Q'},   {'@', '@'}, {'5', 0x15},    {'0', 0x10},
      {' ', 0x00}, {0x00, 0x00}, {0x5F, 0x5F}, {'`', '@'}, {0x7F, 0x5F},   {0x80, 'A'},
      {0x9F, 'A'}, {0xA0, 'A'},  {0xBF, 'A'},  {yo, 'A'},  {smallYo, 'A'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LatinLetterOf(c.byte), c.latin) << int(c.byte);
  }
}

}  // namespace
