// Separator texts of repeat blocks: the caret codes in the three modes.
#include <gtest/gtest.h>

#include <string>

#include "core/text/CodePage1251.h"
#include "templates/rtf/SeparatorText.h"

namespace {

TEST(SeparatorText, EachCodeInTheThreeModes) {
  struct Case {
    std::string code;
    std::string rtf;
    std::string html;
    std::string plain;
  };
  for (const Case& c : {
           Case{"^c", ",", ",", ","},
           Case{"^p", "\\par ", "</p><p>", "\r\n"},
           Case{"^t", "\\tab ", "&nbsp;&nbsp;&nbsp; ", "\t"},
           Case{"^+", "\\emdash ", "&mdash;", "-"},
           Case{"^=", "\\endash ", "&ndash;", "-"},
           Case{"^^", "^", "^", "^"},
           Case{"^l", "\\line ", "<br>", "\r\n"},
           Case{"^n", "\\column ", "</p><p>", "\r\n"},
           Case{"^m", "\\page ", "</p><p>", "\r\n"},
           Case{"^s", "\\~ ", "&nbsp;", " "},
           Case{"^~", "\\_ ", "-", "-"},
           Case{"^-", "\\- ", "-", "-"},
           Case{"^0065", "A", "&#65;", "A"},
           Case{"x^0032y^0033", "x y!", "x&#32;y&#33;", "x y!"},
           Case{"^00", "^00", "^00", "^00"},
           Case{"^x", "^x", "^x", "^x"},
       }) {
    EXPECT_EQ(RtfSeparatorText(c.code), c.rtf) << c.code;
    EXPECT_EQ(HtmlSeparatorText(c.code), c.html) << c.code;
    EXPECT_EQ(PlainSeparatorText(c.code), c.plain) << c.code;
  }
}

TEST(SeparatorText, CodesApplyInOrderAfterEscaping) {
  // "^^" is undone before "^l" is looked for, and "^^0065" becomes a character.
  EXPECT_EQ(PlainSeparatorText("^^l"), "\r\n");
  EXPECT_EQ(PlainSeparatorText("^^0065"), "A");
  EXPECT_EQ(PlainSeparatorText("a^pb^cc"), "a\r\nb,c");
  // Escaping comes first: the text's own markup characters are escaped, the codes' are not.
  EXPECT_EQ(RtfSeparatorText("{^p}"), "\\{\\par \\}");
  EXPECT_EQ(HtmlSeparatorText("<^l>"), "&lt;<br>&gt;");
  EXPECT_EQ(RtfSeparatorText(ToCp1251(u"Я^t")),
            "{\\fcharset204\\cchs204\\lang1049 \\'df}\\tab ");
}

}  // namespace
