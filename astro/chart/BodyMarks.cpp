/*
 * Packs the marks of bodies 0..13 in pairs, one character a pair, and unpacks them in the same
 * order.
 */
#include "astro/chart/BodyMarks.h"

#include "astro/chart/CChart.h"
#include "astro/chart/CodeAlphabet.h"

std::u16string BodyMarksText(const CChart& chart) {
  std::u16string text(kMarksTextLength, u'0');
  for (int i = 0; i < kMarksTextLength; ++i) {
    // Marks 3 and 7 give 37. Splitting by ten recovers the pair only while the second mark is
    // 0..9.
    text[i] = CodeChar(chart.Planets[2 * i].Digit * 10 + chart.Planets[2 * i + 1].Digit);
  }
  return text;
}

void ApplyBodyMarksText(CChart& chart, std::u16string_view text) {
  for (int i = 0; i < kMarksTextLength; ++i) {
    const int value = size_t(i) < text.size() ? CodeValue(text[i]) : 0;
    chart.Planets[2 * i].Digit = value / 10;
    chart.Planets[2 * i + 1].Digit = value % 10;
  }
}

void ClearBodyMarks(CChart& chart) {
  for (int body = 0; body < 2 * kMarksTextLength; ++body) chart.Planets[body].Digit = 0;
}
