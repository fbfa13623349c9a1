/*
 * Reads a chart file line by line, passes the lines that IsChartLine accepts to the callback and
 * counts the others.
 */
#include "astro/codec/ChartFileLines.h"

#include "astro/codec/ChartLineCodec.h"
#include "core/files/Cp1251Lines.h"

size_t ForEachChartLine(std::u16string_view path,
                        const std::function<void(std::u16string_view)>& chart) {
  // Raised from both callbacks below: for lines of the wrong form and for lines over the length
  // limit.
  size_t skipped = 0;
  ForEachCp1251Line(
      path, kLongestChartLine,
      [&](std::u16string_view line) {
        if (IsChartLine(line)) {
          chart(line);
        } else {
          ++skipped;
        }
      },
      [&] { ++skipped; });
  return skipped;
}
