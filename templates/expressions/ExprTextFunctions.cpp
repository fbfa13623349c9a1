#include "templates/expressions/ExprTextFunctions.h"

#include <algorithm>

#include "core/text/CTextSplitter.h"
#include "core/time/DateTextDetail.h"

std::u16string_view TextLeft(std::u16string_view text, int64_t n) {
  if (n < 0 || uint64_t(n) >= text.size()) return text;
  return text.substr(0, std::size_t(n));
}

std::u16string_view TextRight(std::u16string_view text, int64_t n) {
  if (n < 0 || uint64_t(n) >= text.size()) return text;
  return text.substr(text.size() - std::size_t(n));
}

std::u16string_view TextMid(std::u16string_view text, int64_t start, int64_t count) {
  if (start < 0 || count < 0) return text;
  if (uint64_t(start) >= text.size()) return {};
  return text.substr(std::size_t(start),
                     std::size_t(std::min<uint64_t>(uint64_t(count), text.size())));
}

std::u16string ListItem(int64_t n, std::u16string_view list) {
  const CTextSplitter items(list, u';', true, true);
  const int64_t index = n <= 1 ? 0 : n - 1;
  if (index >= items.Count()) return {};
  return items.GetItem(int(index));
}

std::u16string RepeatFirstUnit(int64_t n, std::u16string_view text) {
  if (n < 1 || text.empty()) return {};
  return std::u16string(std::size_t(std::min(n, kMaxRepeatedText)), text[0]);
}

std::u16string Blanks(int64_t n) { return RepeatFirstUnit(n, u" "); }

std::u16string_view TrimWhiteSpace(std::u16string_view text) {
  return datetext_detail::TrimmedView(text);
}

std::u16string ReplaceAll(std::u16string_view text, std::u16string_view from,
                          std::u16string_view to) {
  if (from.empty()) return std::u16string(text);
  std::u16string out;
  out.reserve(text.size());
  std::size_t at = 0;
  for (std::size_t found; (found = text.find(from, at)) != std::u16string_view::npos;) {
    out.append(text.substr(at, found - at));
    out.append(to);
    at = found + from.size();
  }
  out.append(text.substr(at));
  return out;
}

int64_t FirstUnitCode(std::u16string_view text) { return text.empty() ? 0 : text[0]; }

std::u16string PictureMarkup(std::u16string_view file, TemplateOutputMode mode) {
  std::u16string name;
  name.reserve(file.size());
  for (char16_t c : file) {
    const char16_t unit = c == u'\\' ? u'/' : c;
    if (mode == TemplateOutputMode::kRtf) {
      if (unit == u'"') continue;
      if (unit == u'{' || unit == u'}') name += u'\\';
      name += unit;
    } else if (mode == TemplateOutputMode::kHtml) {
      switch (unit) {
        case u'&': name += u"&amp;"; break;
        case u'<': name += u"&lt;"; break;
        case u'>': name += u"&gt;"; break;
        case u'"': name += u"&quot;"; break;
        default: name += unit;
      }
    }
  }
  std::u16string markup;
  if (mode == TemplateOutputMode::kRtf) {
    markup = u"{\\field{\\*\\fldinst {INCLUDEPICTURE \"";
    markup += name;
    markup += u"\" \\\\d}}{\\fldrslt }}";
  } else if (mode == TemplateOutputMode::kHtml) {
    markup = u"<img src=\"";
    markup += name;
    markup += u"\">";
  }
  return markup;
}
