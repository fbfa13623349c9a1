#include "platform/OsPath.h"

#include <gtest/gtest.h>

#include <string_view>

#include "platform/Utf.h"

namespace {

TEST(OsPath, TurnsBackslashesIntoSlashes) {
  struct Case {
    std::u16string name;
    std::string path;
  } cases[] = {
      {u"EPHE\\sepl_18.se1", "EPHE/sepl_18.se1"},
      {u"/home/u/Velmora\\QFC\\0100.qfc", "/home/u/Velmora/QFC/0100.qfc"},
      {u"Города\\Москва.txt", "\xD0\x93\xD0\xBE\xD1\x80\xD0\xBE\xD0\xB4\xD0\xB0/"
                              "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0.txt"},
      {u"a/b", "a/b"},
      {u"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::ToOsPath(c.name), c.path);
}

TEST(OsPath, LoneSurrogateBecomesReplacement) {
  std::u16string name = u"a";
  name += char16_t(0xD800);
  name += u"\\b";
  EXPECT_EQ(platform::ToOsPath(name), "a\xEF\xBF\xBD/b");
}

TEST(OsPath, FromOsKeepsSlashesAndReplacesInvalidUtf8) {
  EXPECT_EQ(platform::FromOsPath("/tmp/Москва"), u"/tmp/Москва");
  EXPECT_EQ(platform::FromOsPath("a\xFF" "b"), u"a\uFFFDb");
  EXPECT_EQ(platform::FromOsPath("\xD0"), u"\uFFFD");
  EXPECT_EQ(platform::FromOsPath("\xED\xA0\x80"), u"\uFFFD");  // encoded surrogate
}

// Text taken for UTF-8 holds a sequence of more than one byte and no invalid one.
TEST(Utf, MultiByteUtf8) {
  const struct {
    std::string_view text;
    bool utf8;
  } cases[] = {
      {"", false},
      {"plain ASCII;12.03.1980", false},
      {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", true},  // Москва
      {"\xEF\xBB\xBF" "abc", true},                                      // a byte order mark
      {"\xF0\x9F\x9C\x8A", true},                                    // an astral character
      {"\xCC\xEE\xF1\xEA\xE2\xE0", false},  // Москва in code page 1251
      {"\xD0\x9C\xCC", false},                 // valid, then a lone lead byte
      {"\xC0\x80", false},                      // an overlong NUL
      {"\xED\xA0\x80", false},                 // an encoded surrogate
      {"\xD0", false},                           // cut short
  };
  for (const auto& c : cases) EXPECT_EQ(platform::IsMultiByteUtf8(c.text), c.utf8) << c.text;
}

TEST(Utf, RoundTripsAstralCharacters) {
  const std::u16string text = u"☉ \U0001F70A ♈";
  EXPECT_EQ(platform::Utf8ToUtf16(platform::Utf16ToUtf8(text)), text);
}

}  // namespace
