/*
 * Sorts and compares short UTF-16 texts with CollateTexts to pin down their order: blanks and
 * punctuation, then digits, Latin letters and Cyrillic letters, with é after я. Case is ignored
 * for Latin and Cyrillic letters, and ё has its own place between е and ж. The first test uses the
 * result as a sort predicate, the second looks at its sign for pairs in both directions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/text/CodePage1251.h"
#include "core/text/Collation.h"

namespace {

TEST(CollationTest, SortsByClassThenAlphabet) {
  // Digits compare one by one, not by value, so "10" comes before "9". No two entries collate as
  // equal, because std::sort would leave their order open.
  std::vector<std::u16string> texts = {u"ёлка", u"яма", u"Abd", u"9",   u"Еда",
                                       u"abc",  u"Ёж",  u"10",  u"ель"};
  std::sort(texts.begin(), texts.end(), [](const std::u16string& a, const std::u16string& b) {
    return CollateTexts(a, b) < 0;
  });
  const std::vector<std::u16string> expected = {u"10",  u"9",  u"abc",  u"Abd", u"Еда",
                                                u"ель", u"Ёж", u"ёлка", u"яма"};
  EXPECT_EQ(texts, expected);
}

TEST(CollationTest, PairsInOrder) {
  struct Row {
    std::u16string_view a, b;
    int order;
  };
  const Row rows[] = {
      {u"abc", u"ABC", 0},      {u"Иванов", u"петров", -1}, {u"ab", u"abc", -1},
      {u"b", u"a", 1},          {u"", u"", 0},              {u"", u"a", -1},
      {u" a", u"a", -1},        {u"-", u"0", -1},           {u"z", u"а", -1},
      {u"е", u"ё", -1},         {u"ё", u"ж", -1},           {u"ЁЖ", u"ёж", 0},
      {u"я", u"\u00E9", -1},    {u"\u00E9", u"\u00C9", 1},  {u"9", u"a", -1},
      {u"Я", u"я", 0},          {u"ъ", u"ы", -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(ToCp1251(row.a) + " " + ToCp1251(row.b));
    const int order = CollateTexts(row.a, row.b);
    // The result is folded to its sign, so a return of 5 counts as 1; swapping the arguments must
    // give exactly the opposite sign.
    EXPECT_EQ((order > 0) - (order < 0), row.order);
    const int reverse = CollateTexts(row.b, row.a);
    EXPECT_EQ((reverse > 0) - (reverse < 0), -row.order);
  }
}

}  // namespace
