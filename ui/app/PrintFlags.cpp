/*
 * Converts print flags and integer lists to and from the short texts kept in the settings store.
 * The flags live in one process-wide set that loading replaces and saving writes out, so a change
 * made through PrintFlags() is stored only by SavePrintFlags. The rectangle readers all pass
 * through ParseNumberListText, so a short text still gives four integers.
 */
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
  // The value is held in 64 bits, so an oversized number is pinned to the int limit instead of
  // wrapping: 3000000000 becomes 2147483647.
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
    // The length test comes first, so a short text is not indexed past its end: "01" clears flag 0
    // and sets flags 1 to 9.
    flags[size_t(i)] = size_t(i) >= text.size() || text[size_t(i)] == u'1';
  }
  return flags;
}

void LoadPrintFlags() { PrintFlags() = PrintFlagsFromText(RegReadString(kRegPrintFlags, u"")); }

std::u16string PrintFlagsText(const PrintFlagSet& flags) {
  std::u16string text;
  for (bool on : flags) text += on ? u'1' : u'0';
  return text;
}

void SavePrintFlags() { RegWriteString(kRegPrintFlags, PrintFlagsText(PrintFlags())); }

std::u16string FormatRectText(int a, int b, int c, int d) {
  return FormatText(u"%d|%d|%d|%d", a, b, c, d);
}

std::vector<int> ParseNumberListText(std::u16string_view text, size_t count) {
  std::vector<int> values(count, 0);
  CTextSplitter items(text, u'|', true, false);
  // Items beyond `count` are ignored: "5|7|9" with a count of 2 gives 5 and 7.
  for (size_t i = 0; i < std::min(size_t(items.Count()), count); ++i) {
    values[i] = ReadRectItem(items.ItemView(int(i)));
  }
  return values;
}

std::vector<int> ParseNumberListWithin(std::u16string_view text, size_t count, int low, int high) {
  std::vector<int> values = ParseNumberListText(text, count);
  // The zeros that stand for missing items are clamped too, so with `low` at 10 a missing item
  // becomes 10. `low` must not exceed `high`.
  for (int& value : values) value = std::clamp(value, low, high);
  return values;
}

std::u16string FormatNumberListText(std::span<const int> values) {
  std::u16string text;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += u'|';
    text += FormatText(u"%d", values[i]);
  }
  return text;
}

std::array<int, 4> ParseRectText(std::u16string_view text) {
  return ParseRectWithin(text, INT_MIN, INT_MAX);
}

std::array<int, 4> ParseRectWithin(std::u16string_view text, int low, int high) {
  const std::vector<int> values = ParseNumberListWithin(text, 4, low, high);
  return {values[0], values[1], values[2], values[3]};
}

std::u16string RectToText(const stRect& rect) {
  return FormatRectText(rect.left, rect.top, rect.right, rect.bottom);
}

stRect TextToRect(std::u16string_view text) {
  std::array<int, 4> values = ParseRectText(text);
  return {values[0], values[1], values[2], values[3]};
}
