// RTF text: escaping, hex escapes, the decoders, brace balancing, the document head and tables.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>

#include "core/text/CodePage1251.h"
#include "templates/rtf/CRtfHelper.h"
#include "templates/rtf/RtfText.h"

namespace {

// Code page 1251 bytes of a UTF-16 text.
std::string Cp(std::u16string_view text) { return ToCp1251(text); }

// What the escaper writes before a Cyrillic run. The final blank ends \lang1049 and is not part of
// the text.
constexpr std::string_view kGroup = "{\\fcharset204\\cchs204\\lang1049 ";

TEST(RtfEscapeText, TheCyrillicGroupStaysOpenOverTheBlankAndClosesBeforeADigit) {
  // The blank after the name stays in the first group, "}" comes before the 1, and the letter
  // after the blank opens a second group. The full stop does not close that one; the end of the
  // text does.
  EXPECT_EQ(RtfEscapeText(Cp(u"Иванов 1980 г.")),
            std::string(kGroup) + "\\'c8\\'e2\\'e0\\'ed\\'ee\\'e2 }1980 " + std::string(kGroup) +
                "\\'e3.}");
  EXPECT_EQ(RtfEscapeText(Cp(u"ab Юя")), "ab " + std::string(kGroup) + "\\'de\\'ff}");
  EXPECT_EQ(RtfEscapeText(""), "");
}

TEST(RtfEscapeText, SpecialBytesBecomeControlWords) {
  struct Case {
    std::string in;
    std::string out;
  };
  // CR LF gives two \par, but a CR before 0C or 0E is absorbed into \page or \column; 0C without
  // the CR stays a byte. The words end in a blank so that following text cannot be read into them.
  for (const Case& c : {
           Case{"a\r\nb", "a\\par \\par b"},
           Case{"a\r\x0c" "b", "a\\page b"},
           Case{"a\r\x0e" "b", "a\\column b"},
           Case{"a\rb", "a\\par b"},
           Case{"a\nb", "a\\par b"},
           Case{"\\{}", "\\\\\\{\\}"},
           Case{"\t", "\\tab "},
           Case{"\x0b", "\\line "},
           Case{"\xa0", "\\~ "},
           Case{"\x1e", "\\_ "},
           Case{"\x1f", "\\- "},
           Case{"\x91\x92\x93\x94", "\\lquote \\rquote \\ldblquote \\rdblquote "},
           Case{"\x95\x96\x97", "\\bullet \\endash \\emdash "},
           Case{"\x0c", "\x0c"},
           Case{"\xa8\xb8\xb9", "\xa8\xb8\xb9"},  // Ё, ё and № stay bytes
       }) {
    EXPECT_EQ(RtfEscapeText(c.in), c.out) << c.in;
  }
  // Special bytes, blanks and braces keep the group open; a backslash closes it.
  EXPECT_EQ(RtfEscapeText(Cp(u"Я\t{Я")), std::string(kGroup) + "\\'df\\tab \\{\\'df}");
  EXPECT_EQ(RtfEscapeText(Cp(u"Я\\")), std::string(kGroup) + "\\'df}\\\\");
}

TEST(RtfHexEscape, LowerCaseDigits) {
  // The width is fixed at two digits because RTF reads exactly two; 0x0A therefore needs its
  // leading zero.
  EXPECT_EQ(RtfHexEscape(0xC8), "\\'c8");
  EXPECT_EQ(RtfHexEscape(0x0A), "\\'0a");
  EXPECT_EQ(RtfHexEscape(0xFF), "\\'ff");
}

TEST(RtfToPlain, Table) {
  struct Case {
    std::string in;
    std::string out;
  };
  for (const Case& c : {
           Case{"{\\b \\'c8\\'e2\\'e0\\'ed}", Cp(u"Иван")},
           Case{"\\u1040?", "\xc0"},
           Case{"\\u1040 ?x", "\xc0x"},
           Case{"\\u1105\\'3f", "\xb8"},
           Case{"\\u1025\\'3fa", "\xa8" "a"},
           Case{"\\u8470?", "\xb9"},
           Case{"\\u-3913?", " "},
           Case{"{\\uc0\\u1040?}", "\xc0?"},
           Case{"{\\uc2\\u1040\\'3f\\'3f}", "\xc0"},
           Case{"{\\uc2\\u1040\\'3f}?", "\xc0?"},  // the group's end stops the fallback
           Case{"{\\uc0 a}\\u1040?", "a\xc0"},       // the count comes back after the group
           Case{"{\\*\\bkmkstart x}y", "y"},
           Case{"{\\pict\\pngblip 89504e47{\\x}}z", "z"},
           Case{"a\\\\b", "a\\b"},
           Case{"a\\{b\\}c", "abc"},
           Case{"{\\b bold} \\par next", "bold next"},
           Case{"\\'c", ""},
           Case{"\\'", ""},
           Case{"end\\", "end"},
           Case{"\\u", ""},
           Case{"\\u?", "?"},
           Case{"\\u99999999999999999999?", " "},
           Case{"\\~x", "~x"},
           Case{"\\loch\n1980\r\n\\par x", "\n1980\r\nx"},  // other bytes are copied
       }) {
    EXPECT_EQ(RtfToPlain(c.in), c.out) << c.in;
  }
}

TEST(RtfToPlainFull, LayoutAndTypographyWords) {
  // \line gives a bare LF, while \par gives CR LF.
  EXPECT_EQ(RtfToPlainFull("a\\line b\\tab c\\par d\\bullet \\emdash \\lquote "),
            "a\nb\tc\r\nd\x95\x97\x91");
  // Section, page and column breaks come out as CR LF like a paragraph; \b leaves no trace.
  EXPECT_EQ(RtfToPlainFull("\\sect \\page \\column \\endash \\emspace \\enspace "
                           "\\rquote \\ldblquote \\rdblquote \\b x"),
            "\r\n\r\n\r\n\x96  \x92\x93\x94x");
  // Just the "?" is skipped as the fallback, so the hex escape behind it is still decoded.
  EXPECT_EQ(RtfToPlainFull("{\\*\\x y}\\u1040?\\'c1"), "\xc0\xc1");
  // The plain decoder drops the layout word that the full one turns into a line break.
  EXPECT_EQ(RtfToPlain("a\\line b"), "ab");
}

TEST(BalanceRtfBraces, Table) {
  struct Case {
    std::string in;
    std::string out;
  };
  // Works by depth: a closing brace at depth 0 is removed, and groups still open at the end are
  // closed, so "{a{b" ends at depth 2 and gains "}}". Escaped braces do not count.
  for (const Case& c : {
           Case{"{a{b", "{a{b}}"},
           Case{"a}b", "ab"},
           Case{"{a}}b}", "{a}b"},
           Case{"\\{a\\}", "\\{a\\}"},
           Case{"{a\\\\}", "{a\\\\}"},       // "\\}" closes the group
           Case{"a\\\\}", "a\\\\"},           // and is stray without one
           Case{"\\\\}\\}", "\\\\\\"},  // removing the stray makes the next one real
           Case{"{a\\", "{a}"},              // a lone backslash would escape the brace
           Case{"", ""},
       }) {
    EXPECT_EQ(BalanceRtfBraces(c.in), c.out) << c.in;
  }
}

TEST(RtfDocument, HeadAndDocument) {
  // The head leaves its outer group open, so it is not a complete document by itself;
  // MakeRtfDocument adds the closing brace after the body.
  EXPECT_EQ(RtfDocumentHead(),
            "{\\rtf1\\ansi\\ansicpg1251\\uc1\\deff0\\deflang1033\\deflangfe1033{\\fonttbl{\\f0"
            "\\fcharset204 Courier New;}}\\paperw11907\\paperh16840\\margl1440\\margr1440");
  // A body starting with "{" or a backslash ends the head's last control word by itself, so no
  // blank is put between. Without the blank, "1980" would turn \margr1440 into \margr14401980.
  EXPECT_EQ(MakeRtfDocument("{x}"), std::string(RtfDocumentHead()) + "{x}}");
  EXPECT_EQ(MakeRtfDocument("\\par a"), std::string(RtfDocumentHead()) + "\\par a}");
  // A body starting with a digit or a blank is not read into the last control word.
  EXPECT_EQ(MakeRtfDocument("1980"), std::string(RtfDocumentHead()) + " 1980}");
  // The reader takes the first blank as the delimiter, which keeps the body's own blank as text.
  EXPECT_EQ(MakeRtfDocument(" a"), std::string(RtfDocumentHead()) + "  a}");
}

// Row opening shared by the table tests: double lines outside, single ones between the columns.
// The header test cuts off its final blank to append more control words.
constexpr std::string_view kBodyStart =
    "\\trowd\\trgaph108\\trleft-108\\trbrdrt\\brdrdb\\trbrdrl\\brdrdb\\trbrdrb\\brdrdb"
    "\\trbrdrr\\brdrdb\\trbrdrv\\brdrs ";

TEST(MakeRtfTable, BodyRowsFromTabsAndLines) {
  // \cellx gives a cell's right edge. The width of 9000 is shared evenly, so three columns end at
  // 3000, 6000 and 9000, and the outer cells take the double line on their outer side. The
  // definition is written once and serves both rows.
  const std::string expected =
      std::string(kBodyStart) +
      "\\clbrdrl\\brdrdb\\clbrdrr\\brdrs\\cellx3000 "
      "\\clbrdrl\\brdrs\\clbrdrr\\brdrs\\cellx6000 "
      "\\clbrdrl\\brdrs\\clbrdrr\\brdrdb\\cellx9000 "
      "\\pard \\intbl\\ "
      "a\\cell b\\cell c\\cell \\row 1\\cell 2\\cell 3\\cell \\row \\pard ";
  // With 0 the column count comes from the text, here three cells in a row.
  EXPECT_EQ(MakeRtfTable(0, "a\tb\tc\r\n1\t2\t3", ""), expected);
  // A bare LF also separates rows, and one at the end adds no empty row.
  EXPECT_EQ(MakeRtfTable(3, "a\tb\tc\n1\t2\t3\n", ""), expected);
}

TEST(MakeRtfTable, AHeaderRowComesFirst) {
  const std::string table = MakeRtfTable(2, "1\t2", "A\tB");
  // Two columns end at 4500 and 9000. Header cells also carry top and bottom borders, and \trhdr
  // makes the row repeat on each page.
  const std::string header =
      std::string(kBodyStart.substr(0, kBodyStart.size() - 1)) +
      "\\trbrdrh\\brdrdb\\trhdr "
      "\\clbrdrl\\brdrdb\\clbrdrr\\brdrs\\clbrdrt\\brdrdb\\clbrdrb\\brdrdb\\cellx4500 "
      "\\clbrdrl\\brdrs\\clbrdrr\\brdrdb\\clbrdrt\\brdrdb\\clbrdrb\\brdrdb\\cellx9000 "
      "\\pard \\intbl\\qc A\\cell B\\cell \\row ";
  // Has to stop the test on failure, because the rest is compared from the end of this header.
  ASSERT_TRUE(table.starts_with(header)) << table;
  // The body defines its row again, since its cells lack the header's top and bottom borders.
  EXPECT_EQ(table.substr(header.size()),
            std::string(kBodyStart) +
                "\\clbrdrl\\brdrdb\\clbrdrr\\brdrs\\cellx4500 "
                "\\clbrdrl\\brdrs\\clbrdrr\\brdrdb\\cellx9000 \\pard \\intbl\\ "
                "1\\cell 2\\cell \\row \\pard ");
}

TEST(RtfTableRows, EscapesTheCells) {
  // The tab becomes \cell inside the Cyrillic group, which also stays open over the escaped "{"
  // and closes before the Latin x.
  EXPECT_EQ(RtfTableRows(Cp(u"Я\t{x}")),
            std::string(kGroup) + "\\'df\\cell \\{}x\\}\\cell \\row ");
}

TEST(CRtfHelper, IsAnEmptyBase) {
  struct Derived : CRtfHelper {};
  EXPECT_TRUE(std::has_virtual_destructor_v<CRtfHelper>);
  // A class with a virtual destructor does not count as empty, so the size decides: one pointer
  // means that the base brings no data members.
  EXPECT_TRUE(std::is_empty_v<Derived> || sizeof(Derived) == sizeof(void*));
}

}  // namespace
