/*
 * Checks the functions that read and write named settings, and the rules their names must keep.
 * Values are kept as text in an INI file below XDG_CONFIG_HOME, so integers and flags are parsed
 * on reading, and text that does not parse gives the caller's default. Most tests write a value
 * and read it back; some inspect the file or replace it by hand, which the next read must notice.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "core/text/LetterCase.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "platform/Utf.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempHome.h"

namespace {

// Returns the raw bytes of the file, so escapes appear as they are stored. A file that cannot be
// opened gives empty text.
std::string SettingsFileText() {
  std::ifstream in(std::filesystem::path(getenv("XDG_CONFIG_HOME")) / "Ostrel/Velmora.conf",
                   std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Utf8(std::u16string_view text) { return platform::Utf16ToUtf8(text); }

TEST(Registry, LongTextsReadBackWhole) {
  // Eight characters of prefix and 292 letters make 300 UTF-16 units, but each of those letters
  // takes two bytes in UTF-8, so the stored text is 592 bytes before any escaping.
  const std::u16string folder = u"/home/u/" + std::u16string(292, u'П');
  ASSERT_EQ(folder.size(), 300u);
  RegWriteString(kRegOvkDir, folder);
  EXPECT_EQ(RegReadString(kRegOvkDir, u"default"), folder);
  // The lengths sit around 127 and 255, where a fixed buffer or a one-byte length would cut the
  // text.
  for (size_t length : {126u, 127u, 255u, 256u, 4000u}) {
    const std::u16string text(length, u'x');
    RegWriteString(kRegInfoDir, text);
    EXPECT_EQ(RegReadString(kRegInfoDir, u""), text) << length;
  }
}

TEST(Registry, TextsWithSpecialCharactersReadBackUnchanged) {
  // These hold characters that an INI file could take as its own: separators, quotes, backslashes,
  // percent signs and blanks at the ends. The empty text must come back empty and not as the
  // default, because a stored empty value is not a missing one.
  const std::u16string texts[] = {
      u"110,25,900,600", u"110|25|900|600", u"a;b;c", u"x=y", u"\"Москва\"", u"C:\\Ovk\\",
      u"Ёжик в тумане",  u"  blanks  ",     u"\t",    u"",    u"@@",         u"%20",
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(Utf8(text));
    RegWriteString(kRegDefTown, text);
    EXPECT_EQ(RegReadString(kRegDefTown, u"default"), text);
  }
}

TEST(Registry, IntegersOutsideTheirRangeGiveTheDefault) {
  // The range is 0 to 7 with 5 as default, so 7 passes and 8 gives 5, not the nearest bound. A
  // leading plus is accepted, a leading blank is not, and numbers too large for an int must not
  // wrap into the range.
  const struct {
    std::u16string_view stored;
    int expected;
  } cases[] = {
      {u"0", 0},
      {u"7", 7},
      {u"+3", 3},
      {u"8", 5},
      {u"-1", 5},
      {u"99999999", 5},
      {u"-2147483648", 5},
      {u"4294967295", 5},
      {u"garbage", 5},
      {u"3.5", 5},
      {u"", 5},
      {u" 2", 5},
      {u"99999999999999999999", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.stored));
    RegWriteString(kRegShowAspects, c.stored);
    EXPECT_EQ(RegReadIntWithin(kRegShowAspects, 0, 7, 5), c.expected);
  }
  EXPECT_EQ(RegReadIntWithin(u"Missing Int", 0, 7, 5), 5);
}

TEST(Registry, MissingValuesGiveTheDefault) {
  EXPECT_EQ(RegReadString(u"Missing Text", u"110|25|900|600"), u"110|25|900|600");
  EXPECT_EQ(RegReadString(u"Missing Text", u""), u"");
  EXPECT_EQ(RegReadInt(u"Missing Int", 3), 3);
  EXPECT_EQ(RegReadInt(u"Missing Int", -7), -7);
  EXPECT_TRUE(RegReadBool(u"Missing Flag", true));
  EXPECT_FALSE(RegReadBool(u"Missing Flag", false));
}

TEST(Registry, IntegersRoundTrip) {
  for (int value : {0, 1, 3, -1, 255, 65536, INT_MAX, INT_MIN}) {
    EXPECT_EQ(RegWriteInt(kRegShowAspects, value), 0);
    // 12345 is not among the written values, so a read that falls back to the default cannot pass
    // unnoticed.
    EXPECT_EQ(RegReadInt(kRegShowAspects, 12345), value);
  }
}

TEST(Registry, ValuesThatAreNotWholeNumbersReadAsTheDefault) {
  // The whole text must be a decimal number that fits an int: 7 days does not read as 7, nor 0x1F
  // as 31. Flags go by the same rule, so bad text returns whichever default the caller gave.
  for (std::u16string_view text : {u"", u"abc", u"1.5", u"7 days", u"0x1F", u"99999999999"}) {
    SCOPED_TRACE(Utf8(text));
    RegWriteString(kRegFormatCS, text);
    EXPECT_EQ(RegReadInt(kRegFormatCS, 3), 3);
    EXPECT_TRUE(RegReadBool(kRegFormatCS, true));
    EXPECT_FALSE(RegReadBool(kRegFormatCS, false));
  }
}

TEST(Registry, FlagsAreStoredAsOneOrZero) {
  RegWriteBool(kRegShowTables, true);
  EXPECT_EQ(RegReadInt(kRegShowTables, 99), 1);
  EXPECT_TRUE(RegReadBool(kRegShowTables, false));
  RegWriteBool(kRegShowTables, false);
  EXPECT_EQ(RegReadInt(kRegShowTables, 99), 0);
  EXPECT_FALSE(RegReadBool(kRegShowTables, true));
  // The blank in the name is written as %20 in the file.
  EXPECT_NE(SettingsFileText().find("Show%20Tables=0\n"), std::string::npos);

  // Any of these non-zero numbers counts as true, the negative one included.
  for (int stored : {2, -1, 4096}) {
    RegWriteInt(kRegFullCalc, stored);
    EXPECT_TRUE(RegReadBool(kRegFullCalc, false)) << stored;
  }
}

TEST(Registry, ValuesLiveInTheIniFileUnderTheirNames) {
  RegWriteString(kRegOvkDir, u"/home/u/ovk");
  RegWriteInt(kRegCommonScrl, -1);
  const std::string file = SettingsFileText();
  // Searching backwards from position 0 can match only at the very start, so this requires the
  // file to begin with the group line.
  EXPECT_EQ(file.rfind("[General]\n", 0), 0u) << file;
  // The line breaks on both sides make sure that a whole line matches, not the tail of a longer
  // name or value.
  EXPECT_NE(file.find("\nOvkDir=/home/u/ovk\n"), std::string::npos) << file;
  EXPECT_NE(file.find("\nCommonScrl=-1\n"), std::string::npos) << file;
  // A value written by hand into the file is read at once.
  std::ofstream(std::filesystem::path(getenv("XDG_CONFIG_HOME")) / "Ostrel/Velmora.conf")
      << "[General]\nOvkDir=/srv/ovk\nCommonScrl=250\n";
  EXPECT_EQ(RegReadString(kRegOvkDir, u""), u"/srv/ovk");
  EXPECT_EQ(RegReadInt(kRegCommonScrl, 0), 250);
}

TEST(Registry, BadNamesAndUnwritableStores) {
  EXPECT_EQ(RegWriteInt(u"", 1), kRegErrorInvalidName);
  EXPECT_EQ(RegWriteInt(u"Page/Portrait", 1), kRegErrorInvalidName);
  EXPECT_EQ(RegWriteInt(u"Page\\Portrait", 1), kRegErrorInvalidName);
  // A slash could be taken for a group separator, so the text must turn up neither under the full
  // name nor under the part before the slash.
  RegWriteString(u"Page/Portrait", u"x");
  EXPECT_EQ(RegReadString(u"Page/Portrait", u"default"), u"default");
  EXPECT_EQ(RegReadString(u"Page", u"default"), u"default");

  const auto folder = testsupport::MakeScratchFolder("blocked");
  std::ofstream(folder / "file") << "x";
  // The configuration folder now points at a plain file, so no settings file can be made below it.
  // Reads must then give their defaults, which also shows that the refused values are not
  // remembered in memory.
  testsupport::ScopedEnv config("XDG_CONFIG_HOME", (folder / "file").string());
  EXPECT_EQ(RegWriteInt(kRegFormatQF, 4), kRegErrorAccessDenied);
  RegWriteString(kRegZetBase, u"base.zbs");
  RegWriteBool(kRegDateAD, true);
  EXPECT_EQ(RegReadInt(kRegFormatQF, 2), 2);
  EXPECT_EQ(RegReadString(kRegZetBase, u""), u"");
  EXPECT_FALSE(RegReadBool(kRegDateAD, false));
}

TEST(SettingNames, OneSpellingAndNoGroupMarks) {
  std::vector<std::u16string> names(kRegValueNames.begin(), kRegValueNames.end());
  // Each font base name stands for two stored values, so both full names join the check.
  for (std::u16string_view base : kRegFontBaseNames) {
    names.push_back(std::u16string(base) + std::u16string(kRegFaceSuffix));
    names.push_back(std::u16string(base) + std::u16string(kRegSizeSuffix));
  }
  names.emplace_back(kRegLayoutRectFormat);
  std::set<std::u16string> folded;
  for (const auto& name : names) {
    SCOPED_TRACE(Utf8(name));
    EXPECT_FALSE(name.empty());
    // RegWriteInt refuses names with either separator, so a constant containing one could never be
    // stored.
    EXPECT_EQ(name.find_first_of(u"/\\"), std::u16string::npos);
    EXPECT_TRUE(folded.insert(UpperCaseText(name)).second) << "another name differs only by case";
  }
}

}  // namespace
