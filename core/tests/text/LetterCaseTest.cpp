/*
 * Checks upper and lower case conversion and the case-blind comparisons for UTF-16 texts. The
 * letters covered are ASCII, U+0400 to U+045F and the pair U+0490 and U+0491. One test runs
 * through all 65536 code units, so a change to the letter set shows up there.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/text/LetterCase.h"

namespace {

TEST(LetterCase, UpperAndLowerCaseTexts) {
  const struct {
    std::u16string lower;
    std::u16string upper;
  } cases[] = {
      {u"ёЁабвяz", u"ЁЁАБВЯZ"},
      {u"ђѓєѕіїјљњћќўџґ", u"ЂЃЄЅІЇЈЉЊЋЌЎЏҐ"},
      {u"абвгдежзийклмнопрстуфхцчшщъыьэюя", u"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"},
      {u"hello, world 2024", u"HELLO, WORLD 2024"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UpperCaseText(c.lower), c.upper);
    // Both sides are lowered because the first row's lower text holds a capital Ё.
    EXPECT_EQ(LowerCaseText(c.upper), LowerCaseText(c.lower));
  }
  EXPECT_EQ(LowerCaseText(u"ЁЁАБВЯZ"), u"ёёабвяz");
  EXPECT_EQ(LowerCaseText(u"ЂЃЄЅІЇЈЉЊЋЌЎЏҐ"), u"ђѓєѕіїјљњћќўџґ");
}

TEST(LetterCase, LeavesEverythingElseAlone) {
  // Each unit that is not one of the letters keeps its value in both directions.
  for (unsigned u = 0; u < 0x10000; ++u) {
    const char16_t c = char16_t(u);
    const bool small = (u >= 'a' && u <= 'z') || (u >= 0x0430 && u <= 0x045F) || u == 0x0491;
    const bool capital = (u >= 'A' && u <= 'Z') || (u >= 0x0400 && u <= 0x042F) || u == 0x0490;
    if (small) {
      EXPECT_NE(UpperCaseChar(c), c) << u;
      // The way back must return the same unit, so each small letter has a capital of its own.
      EXPECT_EQ(LowerCaseChar(UpperCaseChar(c)), c) << u;
    } else {
      EXPECT_EQ(UpperCaseChar(c), c) << u;
    }
    if (capital) {
      EXPECT_NE(LowerCaseChar(c), c) << u;
      EXPECT_EQ(UpperCaseChar(LowerCaseChar(c)), c) << u;
    } else {
      EXPECT_EQ(LowerCaseChar(c), c) << u;
    }
  }
  // Unicode knows capitals for some of these, such as ÿ, but they lie outside the supported
  // letters.
  EXPECT_EQ(UpperCaseText(u"µßÿ№€ǅ"), u"µßÿ№€ǅ");
}

TEST(LetterCase, InPlaceForms) {
  std::u16string text = u"Москва ёлка";
  MakeUpperCase(text);
  EXPECT_EQ(text, u"МОСКВА ЁЛКА");
  MakeLowerCase(text);
  EXPECT_EQ(text, u"москва ёлка");
}

TEST(LetterCase, ComparesIgnoringCase) {
  EXPECT_TRUE(EqualsNoCase(u"Моск", u"МОСК"));
  EXPECT_TRUE(EqualsNoCase(u"ёж", u"ЁЖ"));
  EXPECT_TRUE(EqualsNoCase(u"", u""));
  EXPECT_FALSE(EqualsNoCase(u"Моск", u"Москв"));
  // Folding case does not make е and ё equal.
  EXPECT_FALSE(EqualsNoCase(u"е", u"ё"));
  EXPECT_EQ(CompareNoCase(u"abc", u"ABC"), 0);
  EXPECT_LT(CompareNoCase(u"abc", u"ABD"), 0);
  EXPECT_GT(CompareNoCase(u"Б", u"а"), 0);
  // When one text is the beginning of the other, the shorter one comes first.
  EXPECT_LT(CompareNoCase(u"Мос", u"москва"), 0);
  EXPECT_GT(CompareNoCase(u"москва", u"МОС"), 0);
}

}  // namespace
