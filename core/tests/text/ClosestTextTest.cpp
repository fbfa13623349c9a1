#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/ClosestText.h"

namespace {

TEST(ClosestText, NearestEntryByLengthAndPositions) {
  struct Case {
    std::vector<std::u16string> texts;
    std::u16string text;
    int distance;
    size_t index;
  } cases[] = {
      {{}, u"Иванов", 255, 0},
      {{u"Петров", u"Иванов", u"Иванов"}, u"Иванов", 0, 1},
      {{u"Иваново", u"Иванова", u"Ивонов"}, u"Иванов", 1, 0},   // ties: the earliest
      {{u"Сидоров", u"Иванова"}, u"Иванов", 1, 1},
      {{u"ab"}, u"abcd", 2, 0},                                  // lengths only
      {{u"xyz", std::u16string(300, u'q')}, u"abc", 3, 0},
      {{std::u16string(300, u'q'), std::u16string(400, u'r')}, u"a", 255, 0},
  };
  for (const Case& c : cases) {
    const stClosestText closest = ClosestText(c.texts, c.text);
    EXPECT_EQ(closest.distance, c.distance) << c.texts.size();
    EXPECT_EQ(closest.index, c.index) << c.texts.size();
  }
}

}  // namespace
