#include "ui/app/PrintFlags.h"

#include <algorithm>
#include <climits>

#include "core/text/CTextSplitter.h"
#include "core/text/Format.h"
#include "core/text/NumberReaders.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"

namespace {

int ReadRectItem(std::u16string_view item) {
  size_t at = item.find_first_not_of(u" \t");
  if (at == std::u16string_view::npos) return 0;
  size_t end = 0;
  int64_t value = ParseIntW(item.substr(at), end);
  return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

}  // namespace

PrintFlagSet& PrintFlags() {
  static PrintFlagSet flags = [] {
    PrintFlagSet all;
    all.fill(true);
    return all;
  }();
  return flags;
}

PrintFlagSet PrintFlagsFromText(std::u16string_view text) {
  PrintFlagSet flags;
  for (int i = 0; i < kPrintFlagCount; ++i) {
    flags[size_t(i)] = size_t(i) >= text.size() || text[size_t(i)] == u'1';
  }
  return flags;
}

void LoadPrintFlags() { PrintFlags() = PrintFlagsFromText(RegReadString(kRegPrintFlags, u"")); }

std::u16string FormatRectText(int a, int b, int c, int d) {
  return FormatText(u"%d|%d|%d|%d", a, b, c, d);
}

std::array<int, 4> ParseRectText(std::u16string_view text) {
  std::array<int, 4> values = {0, 0, 0, 0};
  CTextSplitter items(text, u'|', true, false);
  for (int i = 0; i < std::min(items.Count(), 4); ++i) {
    values[size_t(i)] = ReadRectItem(items.ItemView(i));
  }
  return values;
}

std::u16string RectToText(const stRect& rect) {
  return FormatRectText(rect.left, rect.top, rect.right, rect.bottom);
}

stRect TextToRect(std::u16string_view text) {
  std::array<int, 4> values = ParseRectText(text);
  return {values[0], values[1], values[2], values[3]};
}
