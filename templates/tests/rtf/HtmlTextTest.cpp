// HTML text: escaping and decoding.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/text/CodePage1251.h"
#include "templates/rtf/HtmlText.h"

namespace {

// The functions under test work on code page 1251 bytes, so the UTF-16 literals are converted
// first.
std::string Cp(std::u16string_view text) { return ToCp1251(text); }

TEST(HtmlEscapeText, CyrillicRunsInSpans) {
  // The span opens at a Cyrillic letter and stays open over blanks, full stops and entities. A
  // digit closes it, so the blank after the name lands inside, before "</span>1980".
  EXPECT_EQ(HtmlEscapeText(Cp(u"Иванов 1980 г.")),
            "<span lang=RU>" + Cp(u"Иванов") + " </span>1980 <span lang=RU>" + Cp(u"г") +
                ".</span>");
  EXPECT_EQ(HtmlEscapeText(Cp(u"Я\"Я")), "<span lang=RU>" + Cp(u"Я") + "&quot;" + Cp(u"Я") +
                                              "</span>");
}

TEST(HtmlEscapeText, EntitiesAndBreaks) {
  struct Case {
    std::string in;
    std::string out;
  };
  // CR LF counts as one break. Literals such as "\x0b" "b" are split because the hex escape would
  // otherwise take the b as a digit.
  for (const Case& c : {
           Case{"a\r\nb", "a</p><p>b"},
           Case{"a\x0b" "b", "a</p><p>b"},
           Case{"\"&<>", "&quot;&amp;&lt;&gt;"},
           Case{"\xa0\x96\x97", "&nbsp;&ndash;&mdash;"},
           Case{"\x91\x92\x93\x94", "&lsquo;&rsquo;&ldquo;&rdquo;"},
           Case{"\x95\t\\{", "\x95\t\\{"},
           Case{"", ""},
       }) {
    EXPECT_EQ(HtmlEscapeText(c.in), c.out) << c.in;
  }
}

TEST(HtmlToPlain, Table) {
  struct Case {
    std::string in;
    std::string out;
  };
  // A numeric reference without a 1251 character becomes a blank, while &nbsp; and unknown names
  // vanish. Only a closing p tag, in either case, gives CR LF; line breaks in the source are
  // dropped. An unclosed tag swallows the rest: "a<b" gives "a".
  for (const Case& c : {
           Case{"&#1040;&#x410;&#X410;", "\xc0\xc0\xc0"},
           Case{"&#1025;&#1105;&#8470;", "\xa8\xb8\xb9"},
           Case{"&#65;&#255;", "A\xff"},
           Case{"&#9731;&#x1F600;", "  "},  // no code page 1251 character
           Case{"a&nbsp;b", "ab"},
           Case{"a</P>b</p>c<p>d", "a\r\nb\r\ncd"},
           Case{"&quot;&amp;&lt;&gt;", "\"&<>"},
           Case{"&ndash;&mdash;&emsp;&ensp;", "\x96\x97  "},
           Case{"&lsquo;&rsquo;&ldquo;&rdquo;", "\x91\x92\x93\x94"},
           Case{"&unknown;x", "x"},
           Case{"<b>bold</b>\r\n<i>x", "boldx"},
           Case{"a<b", "a"},
           Case{"&#", ""},
           Case{"&#12", "\x0c"},
           Case{"&#;x", "x"},
           Case{"&#99999999999999999999999;", " "},
           Case{"a & b", "a  b"},
           Case{"&amp", "&"},
           Case{"&", ""},
       }) {
    EXPECT_EQ(HtmlToPlain(c.in), c.out) << c.in;
  }
}

TEST(HtmlText, EscapedValuesComeBack) {
  // The value has no no-break space, which would be lost: it is escaped to &nbsp;, and the decoder
  // drops that.
  const std::string value = Cp(u"Ёлка «x» & <y> — 1\"2");
  EXPECT_EQ(HtmlToPlain(HtmlEscapeText(value)), value);
}

}  // namespace
