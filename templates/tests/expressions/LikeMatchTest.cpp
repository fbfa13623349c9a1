/*
 * Pins down how three wildcard matchers treat "*", "?", letter case and empty input, and checks
 * the substring search separately. The table test sends its rows through Matches, which picks the
 * matcher by enum value, so the same text and pattern can be repeated to show where the matchers
 * differ. The search is compared with std::u16string_view::find on a text of 1 << 20 units.
 * LikeArPattern is further compared with Python's fnmatch on 2000 random pairs that travel through
 * files and a pipe, so that test needs /usr/bin/python3.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/text/CodePage1251.h"
#include "platform/Utf.h"
#include "templates/expressions/LikeArPattern.h"
#include "templates/expressions/LikeMatch.h"
#include "tests/support/TempHome.h"

namespace {

enum class Matcher { kLike, kLikeAr, kLikeBm };

// The default branch serves kLikeBm, so a new enumerator without its own case would silently run
// as kLikeBm.
bool Matches(Matcher matcher, std::u16string_view text, std::u16string_view pattern) {
  switch (matcher) {
    case Matcher::kLike:
      return ExprLikeMatch(text, pattern);
    case Matcher::kLikeAr:
      return LikeArPattern(pattern).Match(text);
    default:
      return LikeBmMatch(text, pattern);
  }
}

TEST(LikeMatchTest, TheThreeMatchers) {
  struct Row {
    Matcher matcher;
    std::u16string_view text, pattern;
    bool matches;
  };
  // Rows that share a text show the differences: "abab" against "*ab" is a match for kLikeAr
  // alone, although "ab" both starts and ends the text. Empty text fails "*" for kLike and
  // kLikeAr, while kLikeBm accepts empty against empty. For kLikeAr case is ignored, yet "ё" and
  // "е" stay different letters.
  const Row rows[] = {
      {Matcher::kLike, u"abab", u"*ab", false},    {Matcher::kLikeBm, u"abab", u"*ab", false},
      {Matcher::kLikeAr, u"abab", u"*ab", true},   {Matcher::kLike, u"Abc", u"a*", false},
      {Matcher::kLikeAr, u"Abc", u"a*", true},     {Matcher::kLike, u"abc", u"*", true},
      {Matcher::kLike, u"", u"*", false},          {Matcher::kLike, u"abc", u"", false},
      {Matcher::kLike, u"abc", u"a*?", true},      {Matcher::kLike, u"a", u"a*?", false},
      {Matcher::kLike, u"abc", u"a?c", true},      {Matcher::kLike, u"abc", u"a?", false},
      {Matcher::kLike, u"abcd", u"a*c*", true},    {Matcher::kLike, u"abcd", u"*b?d", true},
      {Matcher::kLike, u"abc", u"abcd", false},    {Matcher::kLikeAr, u"abc", u"?b?", true},
      {Matcher::kLikeAr, u"ab", u"ab*b", false},   {Matcher::kLikeAr, u"abcabc", u"abc", false},
      {Matcher::kLikeAr, u"ABC", u"abc", true},    {Matcher::kLikeAr, u"Ёлка", u"ёл*", true},
      {Matcher::kLikeAr, u"елка", u"ёл*", false},  {Matcher::kLikeAr, u"", u"*", false},
      {Matcher::kLikeAr, u"x", u"", false},        {Matcher::kLikeAr, u"x", u"***", true},
      {Matcher::kLikeAr, u"Иванов", u"ив*", true}, {Matcher::kLikeAr, u"abxcd", u"a*c*d", true},
      {Matcher::kLikeAr, u"abc", u"*b*", true},    {Matcher::kLikeAr, u"abc", u"*d*", false},
      {Matcher::kLikeBm, u"", u"", true},          {Matcher::kLikeBm, u"x", u"", false},
      {Matcher::kLikeBm, u"xaby", u"*ab?", true},  {Matcher::kLikeBm, u"ab", u"ab*", true},
      {Matcher::kLikeBm, u"abcab", u"*ab", false},  {Matcher::kLikeBm, u"abc", u"a?c", true},
      {Matcher::kLikeBm, u"ab", u"ab?", false},    {Matcher::kLikeBm, u"Ab", u"ab", false},
      {Matcher::kLikeBm, u"xyz", u"**", true},     {Matcher::kLikeBm, u"\uFFFFa\uFFFF", u"*a\uFFFF", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(ToCp1251(row.text) + " ~ " + ToCp1251(row.pattern) + " by " +
                 std::to_string(int(row.matcher)));
    EXPECT_EQ(Matches(row.matcher, row.text, row.pattern), row.matches);
  }
}

TEST(LikeMatchTest, SearchFindsTheLeftmostOccurrenceOfALongRun) {
  std::mt19937 rng(64);
  std::u16string text(1 << 20, u'a');
  // Three letters in a fixed-seed sequence give many partial matches, and the same text on every
  // run.
  for (char16_t& unit : text) unit = char16_t(u'a' + rng() % 3);
  // The largest UTF-16 unit is planted in the text to cover the top end of the unit range.
  text[12345] = 0xFFFF;
  std::u16string run = text.substr(700000, 5000);
  const std::size_t expected = std::u16string_view(text).find(run);
  EXPECT_EQ(BoyerMooreSearch(text, run, 0), std::ptrdiff_t(expected));
  // A miss in find gives npos, which becomes -1 as ptrdiff_t, the same value the search returns
  // for no occurrence.
  EXPECT_EQ(BoyerMooreSearch(text, run, expected + 1),
            std::ptrdiff_t(std::u16string_view(text).find(run, expected + 1)));
  // Units 12340 to 12349, so the planted 0xFFFF sits at index 5 of the run.
  const std::u16string withMax = text.substr(12340, 10);
  EXPECT_EQ(BoyerMooreSearch(text, withMax, 0),
            std::ptrdiff_t(std::u16string_view(text).find(withMax)));
  EXPECT_EQ(BoyerMooreSearch(text, u"zz", 0), -1);
  // An empty run is found at the start position itself; a start past the end, as in the next line,
  // finds nothing.
  EXPECT_EQ(BoyerMooreSearch(u"abc", u"", 2), 2);
  EXPECT_EQ(BoyerMooreSearch(u"abc", u"c", 4), -1);
  // Units that share their low byte never make the search skip an occurrence.
  EXPECT_EQ(BoyerMooreSearch(u"\u0161xa\u0161", u"a\u0161", 0), 2);
  // U+0161 has the low byte 0x61, which is also the letter "a", so a skip table indexed by low
  // bytes alone would confuse the two.
  EXPECT_EQ(BoyerMooreSearch(u"xxa\u0161a", u"\u0161a", 0), 3);
}

// LIKEAR against Python's fnmatch on case-folded texts, for patterns holding a "*".
TEST(LikeMatchTest, LikeArAgreesWithFnmatch) {
  // No tab, line break or "[" is in here: a pair fits on one tab-separated line, and fnmatch's
  // bracket sets never come into play.
  const std::u16string alphabet = u"abАбё";
  std::mt19937 rng(640);
  std::vector<std::u16string> texts, patterns;
  while (patterns.size() < 2000) {
    std::u16string text, pattern;
    // The text has 1 to 8 units and is never empty; LikeArPattern rejects empty text for "*",
    // where fnmatch accepts it.
    for (std::size_t n = 1 + rng() % 8; n > 0; --n) text += alphabet[rng() % alphabet.size()];
    for (std::size_t n = 1 + rng() % 6; n > 0; --n) {
      const unsigned pick = rng() % 8;
      pattern += pick == 0 ? u'*' : pick == 1 ? u'?' : alphabet[rng() % alphabet.size()];
    }
    // Skipping before either push_back keeps texts and patterns the same length, so index i names
    // one pair in both.
    if (pattern.find(u'*') == std::u16string::npos) continue;
    texts.push_back(text);
    patterns.push_back(pattern);
  }
  const std::filesystem::path folder = testsupport::MakeScratchFolder("fnmatch");
  std::ofstream(folder / "match.py") << R"(import fnmatch, sys
for line in open(sys.argv[1], encoding='utf-8').read().split('\n'):
    if line:
        text, pattern = line.split('\t')
        print(1 if fnmatch.fnmatchcase(text.casefold(), pattern.casefold()) else 0)
)";
  {
    // The enclosing block closes the stream, so the pairs are flushed to disk before Python reads
    // them.
    std::ofstream input(folder / "pairs.txt", std::ios::binary);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      input << platform::Utf16ToUtf8(texts[i]) << '\t' << platform::Utf16ToUtf8(patterns[i])
            << '\n';
    }
  }
  const std::string command = "/usr/bin/python3 '" + (folder / "match.py").string() + "' '" +
                              (folder / "pairs.txt").string() + "'";
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  ASSERT_EQ(pclose(pipe), 0);
  // Each pair yields a digit and a line break, so the answer for pair i is at output[2 * i]; a
  // missing line would shift all later answers.
  ASSERT_EQ(output.size(), 2 * texts.size()) << "the python3 peer did not answer";
  int differences = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const bool peer = output[2 * i] == '1';
    // The count goes up on a mismatch alone, and the report stops after ten while counting
    // continues.
    if (LikeArPattern(patterns[i]).Match(texts[i]) != peer && ++differences <= 10) {
      ADD_FAILURE() << platform::Utf16ToUtf8(texts[i]) << " ~ "
                    << platform::Utf16ToUtf8(patterns[i]) << " fnmatch " << peer;
    }
  }
  EXPECT_EQ(differences, 0);
}

}  // namespace
