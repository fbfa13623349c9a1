#include "platform/OsPath.h"

#include <gtest/gtest.h>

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

TEST(Utf, RoundTripsAstralCharacters) {
  const std::u16string text = u"☉ \U0001F70A ♈";
  EXPECT_EQ(platform::Utf8ToUtf16(platform::Utf16ToUtf8(text)), text);
}

}  // namespace
