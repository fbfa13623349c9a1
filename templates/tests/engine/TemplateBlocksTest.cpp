/*
 * Fills small templates over a walk of three records, a, b and c, and compares the output, the
 * parsed markers and the state published to the field provider during a fill. The fixture owns the
 * provider and the walk, both installed globally, and Fill runs a new CTemplate for every call.
 * The provider logs calls, output modes and font numbers as the engine asks for fields, so tests
 * can check what happened during a fill as well as its result. Tests that read those logs after
 * several fills clear or reset them in between.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "templates/engine/CTemplate.h"
#include "templates/engine/DocumentFaces.h"
#include "templates/expressions/OutputMode.h"
#include "templates/tables/CFieldSet.h"
#include "templates/tests/engine/TemplateFakes.h"

namespace {

using namespace templatetest;

class TemplateBlocksTest : public testing::Test {
 protected:
  TemplateBlocksTest() { GlobalFieldSet(); }

  std::string Fill(std::string_view text, TemplateMode mode, bool plain = false) {
    CTemplate tpl;
    tpl.Run(text, mode);
    return plain ? tpl.FillPlain() : tpl.Fill();
  }

  // Must be declared before walk, whose constructor already writes FD.NAM into the provider's
  // fields and which keeps a reference to it. The walk starts past its last record, so FD.NAM is
  // empty until a block moves to a record.
  NameProvider provider;
  NameWalk walk{provider};
};

// The false condition suppresses the text but not the evaluation: the provider is still asked
// once.
TEST_F(TemplateBlocksTest, FieldsOfAFalseBranchAreEvaluated) {
  EXPECT_EQ(Fill("[#(FALSE)][FD.NAM][#]", TemplateMode::kText), "");
  EXPECT_EQ(provider.calls[u"FD.NAM"], 1);
}

// For record a the condition is false. Without a closing [#] it is still open when b and c are
// written, so they vanish too; closed within the block, it drops only a.
TEST_F(TemplateBlocksTest, OpenConditionsCarryIntoTheNextRecord) {
  EXPECT_EQ(Fill("[<][#(FD.NAM != 'a')][FD.NAM][>]", TemplateMode::kText), "");
  EXPECT_EQ(Fill("[<][#(FD.NAM != 'a')][FD.NAM][#][>]", TemplateMode::kText), "bc");
}

// The parameters # and the two empty ones leave no repeat expression and no filter. D gives
// section 0 a descending sort, and ^p is stored already translated to RTF.
TEST_F(TemplateBlocksTest, ForHeaderKeepsItsParameters) {
  CTemplate tpl;
  tpl.Run("[<FOR(#,,,D,^p)][FD.NAM][>]", TemplateMode::kRtf);
  ASSERT_EQ(tpl.Sections().size(), 1u);
  EXPECT_EQ(tpl.Sections()[0].kind, stTplSection::kBlock);
  EXPECT_TRUE(tpl.ForExpressions().empty());
  EXPECT_TRUE(tpl.Filters().empty());
  ASSERT_EQ(tpl.Sorts().count(0), 1u);
  EXPECT_FALSE(tpl.Sorts().at(0).ascending);
  EXPECT_EQ(tpl.Separators().at(0), "\\par ");
}

// A block that stays within one cell repeats only its text. One that crosses a \cell is widened to
// the whole row, so text ahead of the opening mark is repeated too: [FD.NAM]- before the mark
// comes out as a-, b- and c-. When a group opens inside the row, each copy also takes its closing
// brace, which keeps the braces balanced.
TEST_F(TemplateBlocksTest, RtfTableBlocks) {
  const std::string head = "{\\rtf1 H\\par ";
  const std::string row = "\\trowd\\cellx1000\\cellx2000\\intbl A";
  struct Row {
    const char* name;
    std::string text;
    std::string expected;
  } rows[] = {
      {"inside one cell", head + "\\trowd\\cellx1000\\intbl [<][FD.NAM];[>]\\cell\\row Z}",
       head + "\\trowd\\cellx1000\\intbl a;b;c;\\cell\\row Z}"},
      {"whole row", head + row + "[<][FD.NAM]\\cell [FD.NAM]x[>]\\cell\\row Z}",
       head + row + "a\\cell ax\\cell\\row " + row + "b\\cell bx\\cell\\row " + row +
           "c\\cell cx\\cell\\row Z}"},
      {"field before the block in the row", head + row + "[FD.NAM]-[<]\\cell x[>]\\cell\\row Z}",
       head + row + "a-\\cell x\\cell\\row " + row + "b-\\cell x\\cell\\row " + row +
           "c-\\cell x\\cell\\row Z}"},
      {"block first in the template", row + "[<][FD.NAM]\\cell y[>]\\cell\\row ",
       row + "a\\cell y\\cell\\row " + row + "b\\cell y\\cell\\row " + row + "c\\cell y\\cell\\row "},
      {"group opened in the row", head + "\\trowd\\cellx1000{\\intbl [<][FD.NAM]\\cell[>]\\row }Z}",
       head + "\\trowd\\cellx1000{\\intbl a\\cell\\row }\\trowd\\cellx1000{\\intbl b\\cell\\row }"
              "\\trowd\\cellx1000{\\intbl c\\cell\\row }Z}"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(Fill(r.text, TemplateMode::kRtf), r.expected);
  }
  // The opening marker moves back from the middle of the cell to the row's \trowd, which starts
  // right after head.
  CTemplate widened;
  widened.Run(head + row + "[<][FD.NAM]\\cell x[>]\\cell\\row Z}", TemplateMode::kRtf);
  ASSERT_EQ(widened.Markers().size(), 2u);
  EXPECT_EQ(widened.Markers()[0].kind, stTplMarker::kRowBlockOpen);
  EXPECT_EQ(widened.Markers()[0].pos, head.size());
  EXPECT_EQ(widened.Markers()[1].kind, stTplMarker::kRowBlockClose);
}

// Block marks arrive as entities in HTML. Within one cell only the text repeats; across cells the
// whole tr does, and the line breaks around the row are written once, outside the copies.
TEST_F(TemplateBlocksTest, HtmlTableBlocks) {
  EXPECT_EQ(Fill("<table><tr><td>[&lt;][FD.NAM][&gt;]</td></tr></table>", TemplateMode::kHtml),
            "<table><tr><td>abc</td></tr></table>");
  EXPECT_EQ(Fill("<table>\n<tr><td>[&lt;][FD.NAM]</td><td>x[&gt;]</td></tr>\n</table>",
                 TemplateMode::kHtml),
            "<table>\n<tr><td>a</td><td>x</td></tr><tr><td>b</td><td>x</td></tr>"
            "<tr><td>c</td><td>x</td></tr>\n</table>");
  // A row closed by the next row: the block ends before that tag.
  EXPECT_EQ(Fill("<table><tr><td>[&lt;][FD.NAM]</td><td>[&gt;]\n<tr><td>z</table>",
                 TemplateMode::kHtml),
            "<table><tr><td>a</td><td>\n<tr><td>b</td><td>\n<tr><td>c</td><td>\n<tr><td>z</table>");
}

TEST_F(TemplateBlocksTest, PlainFillAndPublishedMode) {
  provider.fields[u"FD.RED"] = u"{red}";
  // Plain filling leaves braces unescaped and adds no colour codes, although FD.RED asks for a
  // colour, and the provider sees no output mode even for an RTF template.
  EXPECT_EQ(Fill("[<FOR(1,,,,^c)][FD.RED][>]", TemplateMode::kRtf, true), "{red}{red}{red}");
  for (TemplateOutputMode mode : provider.modes) EXPECT_EQ(mode, TemplateOutputMode::kNone);

  provider.modes.clear();
  EXPECT_EQ(Fill("[FD.NAM][&lt;][FD.NAM][&gt;]", TemplateMode::kHtml), "abc");
  // One call comes from the field ahead of the block, which is empty as no record is current yet,
  // and three from the block.
  ASSERT_EQ(provider.modes.size(), 4u);
  for (TemplateOutputMode mode : provider.modes) EXPECT_EQ(mode, TemplateOutputMode::kHtml);
  EXPECT_EQ(PublishedOutputMode(), TemplateOutputMode::kNone);

  provider.modes.clear();
  {
    // A fill publishes its own mode over an outer one and must put the outer one back, not reset
    // it to kNone.
    const ScopedOutputMode outer(TemplateOutputMode::kText);
    Fill("[<][FD.NAM][>]", TemplateMode::kRtf);
    EXPECT_EQ(PublishedOutputMode(), TemplateOutputMode::kText);
  }
  for (TemplateOutputMode mode : provider.modes) EXPECT_EQ(mode, TemplateOutputMode::kRtf);
}

TEST_F(TemplateBlocksTest, DeepBlocksAreWrittenAsText) {
  // One record keeps each level to a single copy. This walk replaces the fixture's, and its
  // destructor leaves none installed, so no fill may follow it in this test.
  NameWalk single(provider, {u"a"});
  std::string open;
  std::string close;
  for (int n = 0; n < 150; ++n) {
    open += "[<]";
    close += "[>]";
  }
  std::string rest;
  // 99 levels work as blocks, so of the 150 written the inner 51 remain as literal marks.
  for (int n = 0; n < 51; ++n) rest += "[<]";
  rest += "x";
  for (int n = 0; n < 51; ++n) rest += "[>]";
  EXPECT_EQ(Fill(open + "x" + close, TemplateMode::kText), rest);
}

// A walk over three records that counts its steps.
class CountingWalk : public NameWalk {
 public:
  explicit CountingWalk(NameProvider& provider) : NameWalk(provider) {}
  void MoveNext() override {
    ++steps;
    NameWalk::MoveNext();
  }
  int steps = 0;
};

// 150 nested blocks over three records would write 3^99 copies: the fill is refused after one
// count of the records, before any copy is made; a filter that lets no record through fills.
TEST_F(TemplateBlocksTest, ADocumentThatSurelyOverflowsIsRefusedBeforeItsCopies) {
  std::string open;
  std::string close;
  for (int n = 0; n < 150; ++n) {
    open += "[<]";
    close += "[>]";
  }
  struct Case {
    std::string text;
    TemplateMode mode;
    bool plain;
    bool refused;
  };
  const Case cases[] = {
      {open + "[FD.NAM]" + close, TemplateMode::kText, false, true},
      {"{\\rtf1 " + open + "{x}" + close + "}", TemplateMode::kRtf, false, true},
      {open + "x" + close, TemplateMode::kText, true, true},
      {"[<('a' = 'b')]" + open + "x" + close + "[>]", TemplateMode::kText, false, false},
  };
  for (const Case& c : cases) {
    // Built anew for each case: the count starts at zero, and the previous walk's destructor has
    // left no walk installed.
    CountingWalk counting(provider);
    CTemplate tpl;
    tpl.Run(c.text, c.mode);
    const std::string filled = c.plain ? tpl.FillPlain() : tpl.Fill();
    EXPECT_EQ(tpl.Overflowed(), c.refused) << c.text.substr(0, 20);
    if (c.refused) {
      EXPECT_EQ(filled, "");
    }
    // One pass over three records needs only a few steps, while making the copies would need
    // vastly more.
    EXPECT_LE(counting.steps, 10) << c.text.substr(0, 20);
  }
}

TEST_F(TemplateBlocksTest, DocumentFaces) {
  const std::string table = "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}{\\f2\\fnil DejaVu Sans;}}";
  CTemplate found;
  found.Run(table + "x}", TemplateMode::kRtf);
  // DejaVu Sans is found at 2; the two absent faces get the next numbers after the highest in the
  // table, 3 and 4. No face is marked used, so the fill adds no font entry.
  EXPECT_EQ(found.FaceFonts(), (DocumentFaceFonts{2, 3, 4}));
  EXPECT_EQ(found.Fill(), table + "x}");

  // Numbers 1, 2 and 3 are reserved for the fill, but only the face marked used gets an entry.
  provider.glyphFaces = {0};
  EXPECT_EQ(Fill("{\\rtf1{\\fonttbl{\\f0 Arial;}}[FD.GLY]}", TemplateMode::kRtf),
            "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fnil\\fcharset0 DejaVu Sans;}}}");
  EXPECT_EQ(provider.seenFonts, (DocumentFaceFonts{1, 2, 3}));

  // Faces are marked in reverse and again for every record, yet each is written once, in number
  // order. Numbering continues after the highest font, 7, not in the gap after 0.
  provider.glyphFaces = {2, 1, 0};
  EXPECT_EQ(Fill("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f7 Courier;}}[<][FD.GLY][>]}", TemplateMode::kRtf),
            "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f7 Courier;}{\\f8\\fnil\\fcharset0 DejaVu Sans;}"
            "{\\f9\\fnil\\fcharset0 Noto Sans Symbols;}"
            "{\\f10\\fnil\\fcharset0 Noto Sans Symbols2;}}}");
  EXPECT_EQ(provider.seenFonts, (DocumentFaceFonts{8, 9, 10}));

  // Names match regardless of case: 5 is reused and the others become 6 and 7.
  EXPECT_EQ(FindDocumentFaceFonts("{\\rtf1{\\fonttbl{\\f5 noto sans symbols;}}}"),
            (DocumentFaceFonts{6, 5, 7}));
  EXPECT_EQ(FindDocumentFaceFonts("{\\rtf1 x}"), (DocumentFaceFonts{-1, -1, -1}));

  // Zeros are put in first so that the -1 values can only come from this fill. Without a font
  // table there are no numbers to publish, and marking faces adds nothing.
  provider.seenFonts = {0, 0, 0};
  EXPECT_EQ(Fill("{\\rtf1 [FD.GLY]}", TemplateMode::kRtf), "{\\rtf1 }");
  EXPECT_EQ(provider.seenFonts, (DocumentFaceFonts{-1, -1, -1}));
  EXPECT_EQ(PublishedFaceFont(DocumentFace::kDejaVuSans), -1);
}

}  // namespace
