/*
 * Expands the caret codes of a separator for three kinds of document. For RTF and HTML the text is
 * escaped first and the codes are replaced afterwards, so the markup they bring in is not escaped
 * itself; the escapers pass "^" through unchanged. Each code of the table is applied to the whole
 * text, in table order, and the numeric codes come last.
 */
#include "templates/rtf/SeparatorText.h"

#include <array>

#include "templates/rtf/HtmlText.h"
#include "templates/rtf/ReplaceAll.h"
#include "templates/rtf/RtfText.h"

namespace {

enum class Mode { kRtf, kHtml, kPlain };

struct CaretCode {
  std::string_view code;
  std::string_view rtf;
  std::string_view html;
  std::string_view plain;
};

// In the order they are applied.
constexpr std::array<CaretCode, 12> kCodes = {{
    {"^c", ",", ",", ","},
    {"^p", "\\par ", "</p><p>", "\r\n"},
    {"^t", "\\tab ", "&nbsp;&nbsp;&nbsp; ", "\t"},
    {"^+", "\\emdash ", "&mdash;", "-"},
    {"^=", "\\endash ", "&ndash;", "-"},
    {"^^", "^", "^", "^"},
    {"^l", "\\line ", "<br>", "\r\n"},
    {"^n", "\\column ", "</p><p>", "\r\n"},
    {"^m", "\\page ", "</p><p>", "\r\n"},
    {"^s", "\\~ ", "&nbsp;", " "},
    {"^~", "\\_ ", "-", "-"},
    {"^-", "\\- ", "-", "-"},
}};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Every "^0" with three digits after it becomes the character of that code (an entity in
// HTML), from the first on.
void ReplaceCharacterCodes(std::string& text, Mode mode) {
  for (size_t at = text.find("^0"); at != std::string::npos; at = text.find("^0", at)) {
    // A code takes five characters: "^0065" has the digits 065 and gives the byte 65, "A", or
    // "&#65;" in HTML.
    if (at + 5 > text.size() || !IsDigit(text[at + 2]) || !IsDigit(text[at + 3]) ||
        !IsDigit(text[at + 4])) {
      at += 2;
      continue;
    }
    const int code = (text[at + 2] - '0') * 100 + (text[at + 3] - '0') * 10 + (text[at + 4] - '0');
    std::string character;
    if (mode == Mode::kHtml) {
      character = "&#" + std::to_string(code) + ";";
    } else {
      character = std::string(1, static_cast<char>(code));
    }
    text.replace(at, 5, character);
    // Reading goes on after the insertion, so the "^" that "^0094" gives cannot start another code
    // with the digits behind it.
    at += character.size();
  }
}

std::string SeparatorText(std::string text, Mode mode) {
  for (const CaretCode& code : kCodes) {
    ReplaceAll(text, code.code,
               mode == Mode::kRtf ? code.rtf : mode == Mode::kHtml ? code.html : code.plain);
  }
  ReplaceCharacterCodes(text, mode);
  return text;
}

}  // namespace

std::string RtfSeparatorText(std::string_view text) {
  return SeparatorText(RtfEscapeText(text), Mode::kRtf);
}

std::string HtmlSeparatorText(std::string_view text) {
  return SeparatorText(HtmlEscapeText(text), Mode::kHtml);
}

std::string PlainSeparatorText(std::string_view text) {
  return SeparatorText(std::string(text), Mode::kPlain);
}
