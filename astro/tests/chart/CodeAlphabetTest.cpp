/*
 * Tests the alphabet that turns a number from 0 to 100 into one character and back. The round trip
 * needs all characters to be distinct, and storage as one byte each needs all of them to exist in
 * code page 1251. The Iconv helper provides a conversion independent of the program's own table,
 * so the two can be checked against each other.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <set>
#include <string>

#include "astro/chart/CodeAlphabet.h"
#include "core/text/CodePage1251.h"
#include "platform/Utf.h"

namespace {

// Converts with glibc's iconv; fails the test on any conversion error.
std::string Iconv(const char* to, const char* from, const std::string& input) {
  // iconv_open reports failure with -1 cast to its handle type, not with a null handle.
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  // Four bytes per input byte leave ample room, as a CP1251 character takes at most three bytes in
  // UTF-8.
  std::string output(input.size() * 4 + 16, '\0');
  // iconv takes a non-const pointer to its input and moves it forward, but does not write to the
  // text.
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  char* out = output.data();
  size_t outLeft = output.size();
  EXPECT_NE(iconv(cd, &in, &inLeft, &out, &outLeft), static_cast<size_t>(-1));
  iconv_close(cd);
  // iconv leaves the number of unused bytes in outLeft; cutting them off removes the zero padding,
  // which would spoil the size check and the comparison.
  output.resize(output.size() - outLeft);
  return output;
}

TEST(CodeAlphabet, HoldsOneHundredAndOneDistinctCharacters) {
  ASSERT_EQ(CodeAlphabet.size(), 101u);
  const std::set<char16_t> distinct(CodeAlphabet.begin(), CodeAlphabet.end());
  EXPECT_EQ(distinct.size(), 101u);
  for (char16_t c : CodeAlphabet) {
    // The space and the double quote are kept out of the alphabet, so a coded text contains
    // neither.
    EXPECT_NE(c, u' ');
    EXPECT_NE(c, u'"');
  }
  EXPECT_EQ(CodeAlphabet.substr(0, 12), u"0123456789AB");
  EXPECT_EQ(CodeAlphabet.substr(62, 4), u"!#$%");
  // These positions are part of the stored format: moving a character changes the meaning of every
  // text already written with it.
  EXPECT_EQ(CodeAlphabet[92], u'~');
  EXPECT_EQ(CodeAlphabet[100], u'\u00B1');
}

TEST(CodeAlphabet, CodeValueInvertsCodeChar) {
  for (int n = 0; n <= 100; ++n) EXPECT_EQ(CodeValue(CodeChar(n)), n) << n;
}

TEST(CodeAlphabet, OutOfRangeAndForeignCharacters) {
  // Both directions answer bad input with zero, '0' for a number and 0 for a character. A result
  // of 0 from CodeValue thus does not show whether the character was a real '0' or a foreign one.
  struct Case {
    int got;
    int want;
  } cases[] = {
      {CodeChar(101), u'0'},      {CodeChar(-1), u'0'},  {CodeChar(1000), u'0'},
      {CodeChar(10), u'A'},       {CodeChar(36), u'a'},  {CodeChar(93), u'\u2026'},
      {CodeValue(u' '), 0},       {CodeValue(u'"'), 0},  {CodeValue(u'0'), 0},
      {CodeValue(u'Ж'), 0},       {CodeValue(u'\0'), 0}, {CodeValue(u'z'), 61},
      {CodeValue(u'\u00B0'), 99},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(CodeAlphabet, SurvivesCodePage1251) {
  const std::string utf8 = platform::Utf16ToUtf8(CodeAlphabet);
  const std::string cp1251 = Iconv("CP1251", "UTF-8", utf8);
  // One byte for each of the 101 characters; the trip back then shows that none was replaced by a
  // look-alike.
  EXPECT_EQ(cp1251.size(), 101u);
  EXPECT_EQ(Iconv("UTF-8", "CP1251", cp1251), utf8);
  // The program's own table agrees with iconv.
  EXPECT_EQ(ToCp1251(CodeAlphabet), cp1251);
  EXPECT_EQ(FromCp1251(cp1251), CodeAlphabet);
}

}  // namespace
