/*
 * Fills small templates in RTF, HTML and plain text mode and compares the whole output with the
 * expected string. ExpectCases sets up fake fields and a walk over records, then passes each case
 * through Filled, which runs a new CTemplate and returns its text. The three tables share these
 * fields, so they show where the modes differ in escaping, colour, separators and stray brackets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/CodePage1251.h"
#include "templates/engine/CTemplate.h"
#include "templates/engine/DocumentFaces.h"
#include "templates/expressions/OutputMode.h"
#include "templates/tables/CFieldSet.h"
#include "templates/tests/engine/TemplateFakes.h"

namespace {

using namespace templatetest;

std::string Filled(std::string_view text, TemplateMode mode) {
  CTemplate tpl;
  tpl.Run(text, mode);
  return tpl.Fill();
}

struct Case {
  const char* name;
  std::string text;
  std::string expected;
};

void ExpectCases(const std::vector<Case>& cases, TemplateMode mode) {
  GlobalFieldSet();
  NameProvider provider;
  // The unmatched brace tests group balance in RTF: "[FD.RAW]" gives x and "{[FD.RAW]}" gives {x},
  // with no second closing brace in either.
  provider.fields[u"FD.RAW"] = u"x}";
  provider.fields[u"FD.RED"] = u"red";
  provider.fields[u"FD.BRC"] = u"{a}\\";
  NameWalk walk(provider);
  // On this record FD.NAM is b. A block walks a, b and c and must then come back here, hence
  // "abc-b". One walk serves all cases, so a record left moved would also upset the cases after
  // it.
  walk.Select(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Filled(c.text, mode), c.expected);
  }
}

TEST(TemplateTest, TextWithoutBracketsComesBackInEveryMode) {
  // Mixes RTF, HTML and bytes above 127, so any mode that rewrites text outside brackets would
  // change it.
  const std::string text = "{\\rtf1 abc\\par}\r\n<p>x &amp; y</p>\t\xC0\xFF";
  for (TemplateMode mode : {TemplateMode::kRtf, TemplateMode::kHtml, TemplateMode::kText}) {
    EXPECT_EQ(Filled(text, mode), text);
  }
}

// A stray closing bracket takes with it the text back to the previous field: "ab]cd[FD.NAM]x]y"
// loses ab and x and gives cdby. An unclosed opening bracket loses only itself. A FOR separator
// stands between records and not after the last.
TEST(TemplateTest, RtfGolden) {
  ExpectCases(
      {
          {"control words before the value", "x[\\lang1049\\f2 FD.NAM]y", "x\\lang1049\\f2 by"},
          {"false branch", "[#(FALSE)]A[!#]B[#]", "B"},
          {"true branch", "[#(TRUE)]A[!#]B[#]", "A"},
          {"nested conditions", "[#(TRUE)][#(FALSE)]a[#]b[#]", "b"},
          {"plain block", "[<][FD.NAM];[>]", "a;b;c;"},
          {"separator", "[<FOR(#,,,D,^p)][FD.NAM][>]", "a\\par b\\par c"},
          {"FOR expression", "[<FOR(1)]x[>]", ""},
          {"filter", "[<(FD.NAM != 'b')][FD.NAM][>]", "ac"},
          {"current record after a block", "[<][FD.NAM][>]-[FD.NAM]", "abc-b"},
          {"unclosed bracket", "ab[cd", "abcd"},
          {"stray closing bracket", "ab]cd[FD.NAM]x]y", "cdby"},
          {"stray bracket first", "ab]cd", "cd"},
          {"escaped value", "[FD.BRC]", "\\{a\\}\\\\"},
          {"raw value", "{[FD.RAW]}", "{x}"},
          {"stray brace of a raw value dropped", "[FD.RAW]", "x"},
          {"coloured value", "[FD.RED]", "{\\cf6 red}"},
          {"Cyrillic escaped", ToCp1251(u"[ 'Да' ]"), "{\\fcharset204\\cchs204\\lang1049 \\'c4\\'e0}"},
      },
      TemplateMode::kRtf);
}

// Block marks arrive as entities, and tags found inside a field are moved out ahead of its value.
// Brackets around text that begins with an ampersand stay as they are.
TEST(TemplateTest, HtmlGolden) {
  ExpectCases(
      {
          {"plain block", "[&lt;][FD.NAM];[&gt;]", "a;b;c;"},
          {"tags out of the field", "x[<b>FD.NAM</b>]y", "x<b></b>by"},
          {"escaped value", "[ 'a&lt;b' ]", "a&lt;b"},
          {"coloured value bare", "[FD.RED]", "red"},
          {"separator", "[&lt;FOR(#,,,,^p)][FD.NAM][&gt;]", "a</p><p>b</p><p>c"},
          {"ampersand not a field", "[&amp;x]y", "[&amp;x]y"},
          {"ampersand in a paragraph", "<p>[&amp;]x</p>", "<p>[&amp;]x</p>"},
          {"ampersand before a field", "[&amp;][FD.NAM]]", "[&amp;]b"},
          {"bracket in an attribute", "<p title=\"a[b\">c]d[FD.NAM]</p>", "<p title=\"a[b\">c]db</p>"},
          {"closed bracket in an attribute", "<i t=\"[x]\">y]z", "z"},
      },
      TemplateMode::kHtml);
}

TEST(TemplateTest, TextGolden) {
  ExpectCases(
      {
          {"plain block", "[<][FD.NAM];[>]", "a;b;c;"},
          {"unescaped value", "[FD.BRC]<b>", "{a}\\<b>"},
          {"coloured value bare", "[FD.RED]", "red"},
          {"separator", "[<FOR(#,,,,^c)][FD.NAM][>]", "a,b,c"},
      },
      TemplateMode::kText);
}

}  // namespace
