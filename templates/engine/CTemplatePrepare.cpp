/*
 * Moves formatting out of bracketed fields so that a field becomes one unbroken expression. Both
 * preparers walk the text once, writing ordinary characters straight to the output while a
 * FieldBuffer holds the field's own characters until its outermost bracket closes. Whatever is
 * written meanwhile therefore lands in front of the field, and the text keeps its length.
 */
#include <algorithm>
#include <cctype>
#include <cstddef>

#include "templates/engine/CTemplate.h"
#include "templates/engine/TemplateText.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the Unicode escape "\u<digits>" (with its "-" and one delimiting blank) at `at`;
// 0 when there is none.
std::size_t UnicodeEscapeLength(std::string_view text, std::size_t at) {
  std::size_t i = at + 2;
  if (i >= text.size() || text[at + 1] != 'u') return 0;
  if (text[i] == '-') ++i;
  const std::size_t digits = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  if (i == digits) return 0;
  if (i < text.size() && text[i] == ' ') ++i;
  return i - at;
}

// The field buffer of the preparers: brackets nest, a field at depth 0 goes to the output.
class FieldBuffer {
 public:
  explicit FieldBuffer(std::string& out) : out_(out) {}
  bool InField() const { return depth_ > 0; }
  void Open() {
    buffer_ += '[';
    ++depth_;
  }
  void Close() {
    buffer_ += ']';
    // Only the outermost "]" writes, so "[a[b]c]" leaves in one piece. Call this only inside a
    // field, or the depth turns negative.
    if (--depth_ == 0) Flush();
  }
  void Add(std::string_view text) { buffer_ += text; }
  void Flush() {
    out_ += buffer_;
    buffer_.clear();
    depth_ = 0;
  }

 private:
  std::string& out_;
  std::string buffer_;
  int depth_ = 0;
};

}  // namespace

std::string CTemplate::PrepareRtfFields(std::string_view text) {
  constexpr std::size_t kMaxWord = 32;
  std::string out;
  out.reserve(text.size());
  FieldBuffer field(out);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '{' && field.InField() && text.substr(i + 1, 2) == "\\*") {
      // A destination group never enters the expression.
      const std::size_t end = std::min(RtfGroupEnd(text, i), text.size() - 1);
      out += text.substr(i, end - i + 1);
      i = end;
    } else if (c == '{' || c == '}' || c == '\r' || c == '\n') {
      out += c;
    } else if (c == '[') {
      field.Open();
    } else if (!field.InField()) {
      out += c;
    } else if (c == ']') {
      field.Close();
    } else if (c != '\\') {
      field.Add(text.substr(i, 1));
    } else if (i + 1 >= text.size()) {
      out += c;
    } else {
      const char next = text[i + 1];
      if (next == '\\' || next == '{' || next == '}') {
        // Kept as a pair, so that an escaped brace is not read as a group brace on the next step.
        field.Add(text.substr(i, 2));
        ++i;
      } else if (next == '\'') {
        field.Add(text.substr(i, 4));
        i += 3;
      } else if (const std::size_t escape = UnicodeEscapeLength(text, i); escape > 0) {
        // Unicode escapes are text of the expression; the decoder reads them.
        field.Add(text.substr(i, escape));
        i += escape - 1;
      } else {
        // Takes the control word with its number and delimiting blank: "[a\b b]" becomes "\b
        // [ab]".
        std::size_t end = i + 1;
        while (end < text.size() && end - i - 1 < kMaxWord &&
               (std::islower(static_cast<unsigned char>(text[end])) || IsDigit(text[end]) ||
                text[end] == '-')) {
          ++end;
        }
        if (end > i + 1 && end < text.size() && text[end] == ' ') ++end;
        out += text.substr(i, end - i);
        i = end - 1;
      }
    }
  }
  // A field left open at the end is written as it stands, so its text is not lost.
  if (field.InField()) field.Flush();
  return out;
}

std::string CTemplate::PrepareHtmlFields(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  FieldBuffer field(out);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '<') {
      // Tags are tested before brackets, so a bracket inside an attribute neither opens nor closes
      // a field.
      const std::size_t end = HtmlTagEnd(text, i);
      out += text.substr(i, end - i + 1);
      i = end;
    } else if (c == '[') {
      field.Open();
    } else if (!field.InField()) {
      out += c;
    } else if (static_cast<unsigned char>(c) < 32) {
      // The unsigned test keeps code page 1251 letters, negative where char is signed, in the
      // field.
      out += c;
    } else if (c == ']') {
      field.Close();
    } else {
      field.Add(text.substr(i, 1));
    }
  }
  if (field.InField()) field.Flush();
  return out;
}
