#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/text/CTextSplitter.h"
#include "core/text/CTextSplitterA.h"
#include "core/text/CodePage1251.h"

namespace {

// One split, checked on both forms: the text in code page 1251 for CTextSplitterA and
// converted to UTF-16 for CTextSplitter. The 8-bit form always groups quotes, so rows without
// quote grouping run on it only when their text holds no double quote.
struct SplitCase {
  const char* name;
  std::string text;
  char separator;
  bool keepEmpty;
  bool quotes;
  std::vector<std::string> items;
};

const SplitCase kSplitCases[] = {
    {"keep-empty", "a;;b;", ';', true, false, {"a", "", "b"}},
    {"drop-empty", "a;;b;", ';', false, false, {"a", "b"}},
    {"leading separator kept", ";a", ';', true, false, {"a"}},
    {"leading separator dropped", ";a", ';', false, false, {"a"}},
    {"two leading separators", ";;a", ';', true, false, {"", "a"}},
    {"separator only", ";", ';', true, false, {}},
    {"empty text", "", ';', true, true, {}},
    {"no separator", "abc", ';', false, false, {"abc"}},
    {"quoted separator", "\"x;y\";z", ';', true, true, {"x;y", "z"}},
    {"quoted separator dropping empty", "\"x;y\";z", ';', false, true, {"x;y", "z"}},
    {"quotes off", "\"x;y\";z", ';', false, false, {"\"x", "y\"", "z"}},
    {"final quote left out", "\"x;y\"", ';', true, true, {"x;y"}},
    {"two quotes", "\"\"", ';', true, true, {}},
    {"quoted middle item", "a,\"b,c\",d", ',', true, true, {"a", "b,c", "d"}},
    {"quote inside an item", "a\"b\"c", ',', true, true, {"a", "b", "c"}},
    {"unclosed quote", "a,\"b,c", ',', true, true, {"a", "b,c"}},
    {"CR LF blank line kept", "l1\r\n\r\nl2", '\n', true, false, {"l1", "", "l2"}},
    {"CR LF blank line dropped", "l1\r\n\r\nl2", '\n', false, false, {"l1", "l2"}},
    {"LF LF is one break", "l1\n\nl2", '\n', true, false, {"l1", "l2"}},
    {"single LF", "l1\nl2\n", '\n', true, false, {"l1", "l2"}},
    {"trailing CR LF", "l1\r\nl2\r\n", '\n', true, false, {"l1", "l2"}},
    {"CR separator", "a\rb", '\r', false, false, {"a", "b"}},
    {"two CRs", "a\r\rb", '\r', true, false, {"a", "", "b"}},
    {"tab as blank", "a\tb", ' ', false, false, {"a", "b"}},
    {"two blanks", "a  b", ' ', true, false, {"a", "", "b"}},
    {"tab only for blank", "a\tb", ';', false, false, {"a\tb"}},
    {"absent value", "x|#|", '|', true, false, {"x", "#"}},
    {"cyrillic",
     "\xCC\xEE\xF1\xEA\xE2\xE0;\xA8\xE6",
     ';',
     false,
     false,
     {"\xCC\xEE\xF1\xEA\xE2\xE0", "\xA8\xE6"}},
};

std::vector<std::u16string> ItemsOf(const CTextSplitter& s) {
  std::vector<std::u16string> items;
  for (int i = 0; i < s.Count(); ++i) items.push_back(s.GetItem(i));
  return items;
}

std::vector<std::string> ItemsOf(const CTextSplitterA& s) {
  std::vector<std::string> items;
  for (int i = 0; i < s.Count(); ++i) items.push_back(s.ItemText(i));
  return items;
}

TEST(TextSplitter, SplitsBothForms) {
  for (const SplitCase& c : kSplitCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::u16string> wide;
    for (const std::string& item : c.items) wide.push_back(FromCp1251(item));
    const CTextSplitter splitter(FromCp1251(c.text), char16_t(c.separator), c.keepEmpty, c.quotes);
    EXPECT_EQ(ItemsOf(splitter), wide);
    if (c.quotes || c.text.find('"') == std::string::npos) {
      const CTextSplitterA narrow(c.text, c.separator, c.keepEmpty);
      EXPECT_EQ(ItemsOf(narrow), c.items);
    }
  }
}

TEST(TextSplitter, LineFeedSeparatorIsKeptAsCarriageReturn) {
  CTextSplitter s(u"a\r\nb", u'\n', false, false);
  EXPECT_EQ(s.Separator(), u'\r');
  s.Split(u';', false, false);
  EXPECT_EQ(s.Separator(), u';');
  EXPECT_EQ(s.Count(), 1);
  CTextSplitterA a("a\nb", '\n', false);
  EXPECT_EQ(a.Separator(), '\r');
}

TEST(TextSplitter, SplitsAgainAtAnotherSeparator) {
  CTextSplitter s(u"a;b|c", u';', false, false);
  ASSERT_EQ(s.Count(), 2);
  s.Split(u'|', false, false);
  EXPECT_EQ(ItemsOf(s), (std::vector<std::u16string>{u"a;b", u"c"}));
  CTextSplitterA a("a;b|c", ';', false);
  a.Split('|', false);
  EXPECT_EQ(ItemsOf(a), (std::vector<std::string>{"a;b", "c"}));
}

TEST(TextSplitter, SkipBomFormsSkipALeadingByteOrderMark) {
  CTextSplitter s;
  s.SetTextSkipBom(u"\uFEFFa;b", u';', false);
  EXPECT_EQ(ItemsOf(s), (std::vector<std::u16string>{u"a", u"b"}));
  s.InitSkipBom(u"\uFEFF\"x;y\";z", u';', false);  // quotes group by default
  EXPECT_EQ(ItemsOf(s), (std::vector<std::u16string>{u"x;y", u"z"}));
  s.InitSkipBom(u"\uFEFF", u';', true);
  EXPECT_EQ(s.Count(), 0);
  s.InitSkipBom(u"a\uFEFF;b", u';', true);  // only a leading mark is skipped
  EXPECT_EQ(ItemsOf(s), (std::vector<std::u16string>{u"a\uFEFF", u"b"}));
  s.SetText(u"\uFEFFa;b", u';', false, false);
  EXPECT_EQ(ItemsOf(s), (std::vector<std::u16string>{u"\uFEFFa", u"b"}));
  s.SplitSkipBom(u';', false, false);
  EXPECT_EQ(ItemsOf(s), (std::vector<std::u16string>{u"a", u"b"}));
}

TEST(TextSplitter, HasValueAndItemsOutOfRange) {
  const CTextSplitter s(u"#;##;;x", u';', true, false);
  ASSERT_EQ(s.Count(), 4);
  EXPECT_FALSE(s.HasValue(0));
  EXPECT_TRUE(s.HasValue(1));
  EXPECT_TRUE(s.HasValue(2));  // empty item
  EXPECT_TRUE(s.HasValue(3));
  EXPECT_FALSE(s.HasValue(4));
  EXPECT_FALSE(s.HasValue(-1));
  std::u16string out = u"old";
  s.GetItem(4, out);
  EXPECT_EQ(out, u"");
  s.GetItem(3, out);
  EXPECT_EQ(out, u"x");
  EXPECT_EQ(s.GetItem(-1), u"");
  EXPECT_EQ(s.ItemView(99), u"");

  const CTextSplitterA a("#,##,,x", ',', true);
  ASSERT_EQ(a.Count(), 4);
  EXPECT_FALSE(a.IsGiven(0));
  EXPECT_TRUE(a.IsGiven(1));
  EXPECT_TRUE(a.IsGiven(2));
  EXPECT_FALSE(a.IsGiven(4));
  EXPECT_EQ(a.ItemText(4), "");
  EXPECT_EQ(a.ItemText(-3), "");
}

TEST(TextSplitter, UnsplitHoldsTheTextWithoutItems) {
  CTextSplitter s(u"a;b", u';', false, false);
  s.InitUnsplit(u"c;d");
  EXPECT_EQ(s.Text(), u"c;d");
  EXPECT_EQ(s.Count(), 0);
  EXPECT_EQ(s.Separator(), u' ');
  const CTextSplitterA a("c;d");
  EXPECT_EQ(a.Text(), "c;d");
  EXPECT_EQ(a.Count(), 0);
  EXPECT_EQ(a.Separator(), ' ');
}

TEST(TextSplitter, ItemsDescribeOffsetsIntoTheOwnCopy) {
  std::u16string text = u"ab;cd";
  CTextSplitter s(text, u';', false, false);
  text.assign(u"xxxxx");
  ASSERT_EQ(s.Items().size(), 2u);
  EXPECT_EQ(s.Items()[1].offset, 3);
  EXPECT_EQ(s.Items()[1].length, 2);
  EXPECT_EQ(s.GetItem(1), u"cd");
}

TEST(TextSplitter, AddItemAppendsOnlyInsideTheText) {
  CTextSplitter s;
  s.InitUnsplit(u"hello");
  s.AddItem(1, 3);
  s.AddItem(5, 0);
  EXPECT_EQ(ItemsOf(s), (std::vector<std::u16string>{u"ell", u""}));
  EXPECT_THROW(s.AddItem(3, 3), std::invalid_argument);
  EXPECT_THROW(s.AddItem(-1, 1), std::invalid_argument);
  EXPECT_THROW(s.AddItem(0, -1), std::invalid_argument);
  EXPECT_EQ(s.Count(), 2);
}

TEST(TextSplitter, ReplacingTheTextDropsOldItems) {
  CTextSplitter s(u"a;b;c", u';', false, false);
  s.SetText(u"", u';', false, false);
  EXPECT_EQ(s.Count(), 0);
  EXPECT_EQ(s.Text(), u"");
  CTextSplitterA a("a;b;c", ';', false);
  a.SetText("", ';', false);
  EXPECT_EQ(a.Count(), 0);
}

}  // namespace

namespace {

TEST(CTextSplitterTest, TextFromFirstItemAfterARemovedItem) {
  CTextSplitter splitter(u"x|%-10|y", u'|', true, false);
  EXPECT_EQ(splitter.TextFromFirstItem(), u"x|%-10|y");
  splitter.RemoveItem(0);
  ASSERT_EQ(splitter.Count(), 2);
  EXPECT_EQ(splitter.ItemView(0), u"%-10");
  EXPECT_EQ(splitter.TextFromFirstItem(), u"%-10|y");
  splitter.RemoveItem(7);
  EXPECT_EQ(splitter.Count(), 2);
  splitter.RemoveItem(0);
  splitter.RemoveItem(0);
  EXPECT_EQ(splitter.TextFromFirstItem(), u"");
  EXPECT_EQ(CTextSplitter().TextFromFirstItem(), u"");
}

}  // namespace
