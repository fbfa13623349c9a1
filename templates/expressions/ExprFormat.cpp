#include "templates/expressions/ExprFormat.h"

#include <array>
#include <utility>

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Copies the digit run at `i` of `format` to `out`, clamped to kExprFormatMaxField.
void CopyClampedNumber(std::u16string_view format, std::size_t& i, std::u16string& out) {
  const std::size_t start = i;
  long value = 0;
  while (i < format.size() && IsDigit(format[i])) {
    if (value <= kExprFormatMaxField) value = value * 10 + (format[i] - u'0');
    ++i;
  }
  if (value > kExprFormatMaxField) {
    out += FormatText(u"%d", kExprFormatMaxField);
  } else {
    out.append(format.substr(start, i - start));
  }
}

// `format` with every width and precision of a directive clamped.
std::u16string ClampFields(std::u16string_view format) {
  std::u16string out;
  out.reserve(format.size());
  for (std::size_t i = 0; i < format.size();) {
    if (format[i] != u'%') {
      out += format[i++];
      continue;
    }
    out += format[i++];
    if (i < format.size() && format[i] == u'%') {
      out += format[i++];
      continue;
    }
    while (i < format.size() && std::u16string_view(u"-+ 0#").find(format[i]) != std::u16string_view::npos) {
      out += format[i++];
    }
    CopyClampedNumber(format, i, out);
    if (i < format.size() && format[i] == u'.') {
      out += format[i++];
      CopyClampedNumber(format, i, out);
    }
  }
  return out;
}

bool AnyWordIs(const CTextSplitter& words, std::u16string_view word) {
  for (int i = 0; i < words.Count(); ++i) {
    if (words.ItemView(i) == word) return true;
  }
  return false;
}

bool FirstWordIsFormat(const CTextSplitter& words) {
  return words.Count() > 0 && !words.ItemView(0).empty() && words.ItemView(0)[0] == u'%';
}

}  // namespace

std::u16string ExprFormatEscapes(std::u16string_view word) {
  static const std::array<std::pair<std::u16string_view, char16_t>, 11> kEscapes = {{
      {u"\\t", u'\t'},
      {u"\\n", u'\n'},
      {u"\\r", u'\n'},
      {u"\\a", u'\a'},
      {u"\\b", u'\b'},
      {u"\\f", u'\f'},
      {u"\\v", u'\v'},
      {u"\\'", u'\''},
      {u"\\\"", u'"'},
      {u"\\?", u'?'},
      {u"\\\\", u'\\'},
  }};
  std::u16string text(word);
  for (const auto& [escape, unit] : kEscapes) {
    std::u16string replaced;
    replaced.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
      if (text.compare(i, escape.size(), escape) == 0) {
        replaced += unit;
        i += escape.size();
      } else {
        replaced += text[i++];
      }
    }
    text.swap(replaced);
  }
  return text;
}

std::u16string ExprSafeFormat(std::u16string_view word, char16_t conversion,
                              const FormatArg& value) {
  std::u16string format = ExprFormatEscapes(word);
  format += conversion;
  return FormatTextArgs(ClampFields(format), {value}, DecimalMark::kComma);
}

std::u16string ExprSafeFormatWhole(std::u16string_view format, const FormatArg& value) {
  return FormatTextArgs(ClampFields(format), {value}, DecimalMark::kComma);
}

std::u16string FormatTextByWords(std::u16string_view text, const CTextSplitter& words,
                                 bool noTextFormat) {
  if (text.empty() || noTextFormat || !words.HasValue(0)) return std::u16string(text);
  return ExprSafeFormat(words.ItemView(0), u's', FormatArg(text));
}

std::u16string FormatIntegerByWords(int64_t value, const CTextSplitter& words) {
  if (!FirstWordIsFormat(words)) return FormatText(u"%d", value);
  return ExprSafeFormat(words.ItemView(0), u'd', FormatArg(value));
}

std::u16string FormatRealByWords(double value, const CTextSplitter& words) {
  if (!FirstWordIsFormat(words)) return FormatTextComma(u"%.3f", value);
  return ExprSafeFormat(words.ItemView(0), u'f', FormatArg(value));
}

int CurrencyModeOfWords(const CTextSplitter& words) {
  if (AnyWordIs(words, u"2")) return 2;
  return AnyWordIs(words, u"1") ? 1 : 0;
}

int DateModeOfWords(const CTextSplitter& words) {
  if (AnyWordIs(words, u"3")) return 3;
  if (AnyWordIs(words, u"2")) return 2;
  return AnyWordIs(words, u"1") ? 1 : 0;
}
