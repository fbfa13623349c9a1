/*
 * Checks the building blocks behind the expression functions: cutting and making texts, picture
 * markup, the published output mode, the condition stack and the installed record walk. The text
 * functions depend on their arguments alone. The output mode and the record walk are global state,
 * so those tests also check that the earlier state returns, through nested scopes for the mode and
 * by installing a null pointer for the walk.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/text/CodePage1251.h"
#include "templates/expressions/ExprConditionStack.h"
#include "templates/expressions/ExprRecordWalk.h"
#include "templates/expressions/ExprTextFunctions.h"
#include "templates/expressions/OutputMode.h"

namespace {

TEST(ExprTextFunctionsTest, TextsCutAndMade) {
  EXPECT_EQ(TextLeft(u"abc", 5), u"abc");
  // A negative count means the whole text and not an empty one, while 0 does give an empty text.
  EXPECT_EQ(TextLeft(u"abc", -1), u"abc");
  EXPECT_EQ(TextLeft(u"abc", 0), u"");
  EXPECT_EQ(TextRight(u"abc", 2), u"bc");
  EXPECT_EQ(TextRight(u"abc", -3), u"abc");
  // The start is counted from 0, so 2 and 3 cut "cde" from "abcdef". A negative start returns the
  // whole text whatever the count is.
  EXPECT_EQ(TextMid(u"abcdef", 2, 3), u"cde");
  EXPECT_EQ(TextMid(u"abc", 3, 1), u"");
  EXPECT_EQ(TextMid(u"abc", -1, 2), u"abc");
  // The count is cut to what is left, so start plus count must not be computed in a type it could
  // overflow.
  EXPECT_EQ(TextMid(u"abc", 1, 1000000000000), u"bc");
  EXPECT_EQ(ListItem(2, u"a;b;c"), u"b");
  // Items are counted from 1, and 0 gives the first item as well. Quotes keep a semicolon inside
  // its item, and empty items are counted, so in "a;;c" the c is item 3.
  EXPECT_EQ(ListItem(0, u"a;b"), u"a");
  EXPECT_EQ(ListItem(5, u"a;b"), u"");
  EXPECT_EQ(ListItem(2, u"\"x;y\";z"), u"z");
  EXPECT_EQ(ListItem(2, u"a;;c"), u"");
  EXPECT_EQ(ListItem(3, u"a;;c"), u"c");
  EXPECT_EQ(RepeatFirstUnit(3, u"xyz"), u"xxx");
  EXPECT_EQ(RepeatFirstUnit(0, u"x"), u"");
  EXPECT_EQ(RepeatFirstUnit(3, u""), u"");
  EXPECT_EQ(Blanks(3), u"   ");
  EXPECT_EQ(Blanks(-2), u"");
  // Made texts stop at 1048576 units, which bounds the memory a template can ask for with one
  // number.
  EXPECT_EQ(RepeatFirstUnit(1000000000, u"x").size(), 1048576u);
  EXPECT_EQ(Blanks(1000000000).size(), 1048576u);
  EXPECT_EQ(TrimWhiteSpace(u"\t\r\n a b \v\f\n"), u"a b");
  EXPECT_EQ(TrimWhiteSpace(u" \t "), u"");
  // The scan goes from left to right and continues after each match, so the third a is left over.
  // An empty search text would match everywhere and therefore changes nothing.
  EXPECT_EQ(ReplaceAll(u"aaa", u"aa", u"b"), u"ba");
  EXPECT_EQ(ReplaceAll(u"abc", u"", u"x"), u"abc");
  EXPECT_EQ(ReplaceAll(u"a.b.c", u".", u"::"), u"a::b::c");
  EXPECT_EQ(FirstUnitCode(u""), 0);
  EXPECT_EQ(FirstUnitCode(u"А"), 1040);
}

TEST(ExprTextFunctionsTest, PictureMarkupIsEscapedForItsDocument) {
  // Backslashes become slashes and quotes are dropped, since either would break the quoted field
  // argument. Braces delimit RTF groups, so they are kept with a backslash before them.
  EXPECT_EQ(PictureMarkup(u"c:\\a\\b \"x\".jpg", TemplateOutputMode::kRtf),
            u"{\\field{\\*\\fldinst {INCLUDEPICTURE \"c:/a/b x.jpg\" \\\\d}}{\\fldrslt }}");
  EXPECT_EQ(PictureMarkup(u"{x}.jpg", TemplateOutputMode::kRtf),
            u"{\\field{\\*\\fldinst {INCLUDEPICTURE \"\\{x\\}.jpg\" \\\\d}}{\\fldrslt }}");
  // HTML keeps the quote as an entity, because the path stands inside a quoted attribute.
  EXPECT_EQ(PictureMarkup(u"a&b<\"c.jpg", TemplateOutputMode::kHtml),
            u"<img src=\"a&amp;b&lt;&quot;c.jpg\">");
  EXPECT_EQ(PictureMarkup(u"d:\\p>q.png", TemplateOutputMode::kHtml),
            u"<img src=\"d:/p&gt;q.png\">");
  EXPECT_EQ(PictureMarkup(u"a.jpg", TemplateOutputMode::kText), u"");
  EXPECT_EQ(PictureMarkup(u"a.jpg", TemplateOutputMode::kNone), u"");
}

TEST(OutputModeTest, PublishedDuringAFillAndRestored) {
  EXPECT_EQ(PublishedOutputMode(), TemplateOutputMode::kNone);
  {
    ScopedOutputMode rtf(TemplateOutputMode::kRtf);
    EXPECT_EQ(PublishedOutputMode(), TemplateOutputMode::kRtf);
    {
      // The inner scope must restore the mode it found, here RTF, and not simply reset it to none.
      ScopedOutputMode html(TemplateOutputMode::kHtml);
      EXPECT_EQ(PublishedOutputMode(), TemplateOutputMode::kHtml);
    }
    EXPECT_EQ(PublishedOutputMode(), TemplateOutputMode::kRtf);
  }
  EXPECT_EQ(PublishedOutputMode(), TemplateOutputMode::kNone);
}

TEST(ExprConditionStackTest, PushToggleAndPop) {
  ExprConditionStack conditions;
  EXPECT_TRUE(conditions.Output());
  conditions.ToggleTop();  // an empty stack counts as true
  EXPECT_TRUE(conditions.Output());
  EXPECT_TRUE(conditions.Entries().empty());
  conditions.PushCondition(true);
  conditions.PushCondition(false);
  EXPECT_FALSE(conditions.Output());
  conditions.ToggleTop();
  EXPECT_TRUE(conditions.Output());
  conditions.PopCondition();
  EXPECT_TRUE(conditions.Output());
  conditions.PushCondition(false);
  conditions.PushCondition(false);
  // The entries are now true, false, true. Toggling affects the innermost condition alone, so the
  // false around it still blocks output.
  conditions.ToggleTop();  // an enclosing condition still fails
  EXPECT_FALSE(conditions.Output());
  conditions.PopCondition();
  conditions.PopCondition();
  conditions.PopCondition();
  // Three entries were left, so this fourth pop meets an empty stack and must do nothing.
  conditions.PopCondition();
  EXPECT_TRUE(conditions.Output());

  std::vector<bool> stack = {true, false, true};
  EXPECT_FALSE(ExprCondAllTrue(stack));
  EXPECT_FALSE(ExprCondToggleTop(stack));
  std::vector<bool> empty;
  EXPECT_TRUE(ExprCondToggleTop(empty));
  EXPECT_TRUE(ExprCondAllTrue(empty));
}

TEST(ExprRecordWalkTest, InstalledWalk) {
  struct Walk : ExprRecordWalk {
    int64_t CurrentRecord() override { return 7; }
    void MoveFirst() override {}
    void MoveNext() override {}
    bool IsEof() override { return true; }
    void GetRecordset(int64_t) override {}
  } walk;
  EXPECT_EQ(InstalledRecordWalk(), nullptr);
  InstallRecordWalk(&walk);
  EXPECT_EQ(InstalledRecordWalk(), &walk);
  // The installed pointer refers to a local object, so it is cleared before that object goes out
  // of scope.
  InstallRecordWalk(nullptr);
  EXPECT_EQ(InstalledRecordWalk(), nullptr);
}

}  // namespace
