/*
 * Checks how header values are pulled out of RTF, HTML and plain-text templates. A value is
 * written as a bracketed group such as "[Type|x]", or in RTF also as a document property, and a
 * group takes precedence. The list readers fill a HeaderValueList in the order of kKeys, while the
 * single-key functions return one value as a string; both forms are run on the same texts. Decoded
 * values are bytes in code page 1251.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "templates/headers/HeaderValueList.h"
#include "templates/headers/HeaderValues.h"

namespace {

// The position here is the index in the value list: 0 Type, 1 Ctg, 2 Mask, 3 RGS, 4 Report. The
// number after "|" has to equal the \proptype of an RTF property for that property to count.
constexpr std::string_view kKeys[] = {"Type|30", "Ctg|30", "Mask|30", "RGS|30", "Report|11"};

// The values of the five keys read from an RTF or text template.
HeaderValueList Read(std::string_view text) {
  HeaderValueList values;
  ReadHeaderValues(kKeys, values, text);
  return values;
}

HeaderValueList ReadHtml(std::string_view text) {
  HeaderValueList values;
  ReadHtmlHeaderValues(kKeys, values, text);
  return values;
}

// "Карта" and "Ка" in code page 1251.
const std::string kKarta = "\xca\xe0\xf0\xf2\xe0";
const std::string kKa = "\xca\xe0";

TEST(HeaderValueList, ResizeKeepsLeadingValues) {
  HeaderValueList values;
  values.Resize(3);
  values[0] = "a";
  values[2] = "c";
  values.Resize(2);
  // Growing again must give empty values; the "c" dropped by the shrink to 2 may not come back.
  values.Resize(4);
  EXPECT_EQ(values.Count(), 4);
  EXPECT_EQ(values[0], "a");
  EXPECT_EQ(values[1], "");
  EXPECT_EQ(values[2], "");
  values.Resize(0);
  EXPECT_EQ(values.Count(), 0);
  EXPECT_THROW(values.Value(0), std::invalid_argument);
}

TEST(HeaderValues, GroupsByName) {
  struct Case {
    std::string text;
    std::string type;   // value of "Type"
    std::string plain;  // the same, read undecoded from a plain-text template
  };
  // Names must match exactly, including case. Inner brackets are counted, so "[Type|a[b]c]" gives
  // "a[b]c". A group that never closes loses its last character: "[Type|abc" gives "ab". The RTF
  // reader drops braces and decodes escapes, while the plain reader keeps both as they are.
  const Case cases[] = {
      {"{\\rtf1 [Type|" + kKarta + "] body}", kKarta, kKarta},
      {"[type|x]", "", ""},
      {"[Type x]", "", ""},
      {"[Type]", "", ""},
      {"[Types|x]", "", ""},
      {"[Type|a][Type|b]", "a", "a"},
      {"[Type|\\'ca\\'e0]", kKa, "\\'ca\\'e0"},
      {"[{\\b Type}|x]", "x", ""},
      {"[Type|a[b]c]", "a[b]c", "a[b]c"},
      {"[Type|abc", "ab", "ab"},
      {"x[Type|", "", ""},
      {"[", "", ""},
      {"", "", ""},
      {"[FD.NAM] [Type|T]", "T", "T"},
      {"[Type|a\r\nb]", "a\r\nb", "a\r\nb"},  // line breaks are bytes like others
      {"[Type|a}b]", "ab", "a}b"},
  };
  for (const Case& c : cases) {
    HeaderValueList values = Read(c.text);
    ASSERT_EQ(values.Count(), 5);
    EXPECT_EQ(values[0], c.type) << c.text;
    EXPECT_EQ(PlainHeaderValue("Type", c.text), c.plain) << c.text;
  }
}

TEST(HeaderValues, SeveralKeysInOnePass) {
  // The first value that is not empty wins: Type passes over its empty group and takes "T", while
  // Ctg keeps "C" and ignores the later "D".
  HeaderValueList values = Read("[Ctg|C][Type|][Mask|M][Type|T][RGS|R][Report|1][Ctg|D]");
  EXPECT_EQ(values[0], "T");  // the first group left it empty
  EXPECT_EQ(values[1], "C");
  EXPECT_EQ(values[2], "M");
  EXPECT_EQ(values[3], "R");
  EXPECT_EQ(values[4], "1");
}

TEST(HeaderValues, RtfDocumentProperties) {
  const std::string info =
      "{\\rtf1{\\*\\userprops {\\propname Mask}\\proptype30{\\staticval [FD.NAM]}"
      "{\\propname Report}\\proptype11{\\staticval 1}"
      "{\\propname Type}\\proptype11{\\staticval wrong type}"
      "{\\propname Ctg}\\proptype30{\\staticval \\'ca\\'e0}}"
      "[Ctg|Group]text}";
  HeaderValueList values = Read(info);
  // The Type property has \proptype11 but the key asks for 30, so it is passed over.
  EXPECT_EQ(values[0], "");
  EXPECT_EQ(values[1], "Group");  // a group comes first
  EXPECT_EQ(values[2], "[FD.NAM]");
  EXPECT_EQ(values[4], "1");
  EXPECT_EQ(RtfHeaderValue("Mask", info, 30), "[FD.NAM]");
  EXPECT_EQ(RtfHeaderValue("Ctg", info, 30), "Group");
  // The same property is missed with 30 and found with 11 in the next line.
  EXPECT_EQ(RtfHeaderValue("Report", info, 30), "");
  EXPECT_EQ(RtfHeaderValue("Report", info, 11), "1");
  // A property whose value runs to the end of the text.
  EXPECT_EQ(RtfHeaderValue("Mask", "{\\propname Mask}\\proptype30{\\staticval abc", 30), "abc");
  // HTML and plain text have no document properties.
  EXPECT_EQ(ReadHtml(info)[2], "");
  EXPECT_EQ(HtmlHeaderValue("Mask", info), "");
  EXPECT_EQ(PlainHeaderValue("Mask", info), "");
}

TEST(HeaderValues, HtmlGroupsAreDecoded) {
  const std::string html = "<p>[Type|<b>&#1050;</b>a]</p><p>[Mask|a&amp;b]</p>";
  HeaderValueList values = ReadHtml(html);
  // &#1050; is the Cyrillic capital Ka, byte 0xCA in code page 1251. The literal is split because
  // "\xcaa" would be read as one hex escape.
  EXPECT_EQ(values[0], "\xca" "a");
  EXPECT_EQ(values[2], "a&b");
  EXPECT_EQ(HtmlHeaderValue("Mask", html), "a&b");
  EXPECT_EQ(HtmlHeaderValue("Ctg", html), "");
  // Raw line breaks and tags vanish from an HTML value, whereas the RTF and plain readers keep
  // "\r\n".
  EXPECT_EQ(ReadHtml("[Type|a\r\nb][Mask|a<br>b]")[0], "ab");
  EXPECT_EQ(ReadHtml("[Type|a\r\nb][Mask|a<br>b]")[2], "ab");
}

TEST(HeaderValues, ResizesTheListToTheKeys) {
  HeaderValueList values;
  values.Resize(9);
  values[6] = "old";
  // Index 0 survives the shrink from nine to five, so the reader itself has to clear the old
  // value.
  values[0] = "old";
  ReadHeaderValues(kKeys, values, "no groups");
  ASSERT_EQ(values.Count(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(values[i], "");
}

}  // namespace
