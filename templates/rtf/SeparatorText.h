#pragma once

#include <string>
#include <string_view>

// The text written between two records of a repeat block, from its caret codes ("^p" paragraph,
// "^t" tab, "^l" line, "^c" comma, "^0065" the character of code 65, ...). Texts are 8-bit, in
// code page 1251.

// For an RTF document: the text escaped, then its codes as RTF.
std::string RtfSeparatorText(std::string_view text);
// For an HTML document: the text escaped, then its codes as HTML.
std::string HtmlSeparatorText(std::string_view text);
// For a plain-text document: the codes as plain text.
std::string PlainSeparatorText(std::string_view text);
