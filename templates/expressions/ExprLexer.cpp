#include "templates/expressions/ExprLexer.h"

#include <cstdint>

#include "core/text/NumberReaders.h"

namespace {

bool IsWordUnit(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
         c == u'_' || c == u'.' || c == u'%' || c == u'#' || c > 0xBF;
}

}  // namespace

void ExprSkipBlanks(std::u16string_view text, std::size_t& position) {
  while (position < text.size() && text[position] == u' ') ++position;
}

stExprToken ExprLexNumber(std::u16string_view text, std::size_t& position) {
  int64_t integer = 0;
  double real = 0;
  std::size_t end = 0;
  const int kind = ParseDecimalW(text.substr(position), integer, real, end);
  position += end;
  return kind == 2 ? ExprTokenFromReal(real) : ExprTokenFromInteger(integer);
}

bool ExprLexString(std::u16string_view text, std::size_t& position, std::u16string& literal) {
  const char16_t quote = text[position];
  bool doubled = false;
  for (std::size_t i = position + 1; i < text.size(); ++i) {
    if (text[i] != quote) continue;
    if (i + 1 < text.size() && text[i + 1] == quote) {
      doubled = true;
      ++i;
      continue;
    }
    literal.assign(text.substr(position + 1, i - position - 1));
    if (doubled) std::erase(literal, quote);
    position = i + 1;
    return true;
  }
  return false;
}

std::u16string_view ExprLexWord(std::u16string_view text, std::size_t& position) {
  const std::size_t start = position;
  while (position < text.size() && IsWordUnit(text[position])) ++position;
  return text.substr(start, position - start);
}

std::u16string_view ExprBracketText(std::u16string_view text, std::size_t& position) {
  const std::size_t open = position;
  int depth = 0;
  for (std::size_t i = open; i + 1 < text.size(); ++i) {
    if (text[i] == u'(') {
      ++depth;
    } else if (text[i] == u')' && --depth == 0) {
      position = i + 1;
      return text.substr(open + 1, i - open - 1);
    }
  }
  position = text.size();
  return {};
}
