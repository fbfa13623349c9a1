/*
 * Builds the name from the chart's own name or, when that is empty, from its local date.
 */
#include "ui/app/RecordFileName.h"

#include <algorithm>

#include "astro/chart/CChart.h"
#include "core/text/Format.h"

std::u16string RecordFileName(const CChart& chart, std::u16string_view extension) {
  std::u16string name = chart.Name;
  if (name.empty()) {
    const CDateTime::Parts date = chart.LocalMoment.GetParts();
    name = FormatText(u"%04d-%02d-%02d", date.year, date.month, date.day);
  }
  // Date names pass through unchanged; "a/b" with "txt" gives "a-b.txt".
  std::replace(name.begin(), name.end(), u'/', u'-');
  name += u'.';
  name += extension;
  return name;
}
