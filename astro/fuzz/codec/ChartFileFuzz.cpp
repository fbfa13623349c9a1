// Fuzz target for a whole chart file (".ovk"), as "Открыть файл" reads it: the input is the file,
// read from disk a line at a time through ForEachChartLine (code page 1251 lines, those longer
// than any chart line and those that are no chart line skipped and counted), which must give
// what the whole-file reader's lines give sorted the same way; each chart line given (the first
// 16) is decoded as a record window takes it and its positions code applied; in a file whose
// length is a multiple of 8 the first one is also computed at its moment (with the void-of-course
// Moon for a multiple of 16) and its formula built, the slow part kept to some inputs. Every
// chart written twice reads back to the same line. Inputs run past the line bound (scripts/fuzz
// gives the target a longer -max_len, the corpus holds files past it).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "astro/chart/AstroIds.h"
#include "astro/codec/ChartFileLines.h"
#include "astro/codec/ChartLineCodec.h"
#include "astro/ephemeris/ChartRefresh.h"
#include "astro/formula/CChartDoc.h"
#include "core/files/Cp1251Lines.h"
#include "core/text/CTextSplitter.h"
#include "tests/support/FuzzSupport.h"

namespace {

using testsupport::Require;

constexpr int kLinesRead = 16;

void OpenAsARecordWindow(std::u16string_view line, bool computed, size_t size) {
  CChartDoc doc;
  CChart& chart = doc.Chart;
  chart.DecodeText(line, false);
  const std::u16string positions = chart.TailPositions;
  if (computed) {
    ComputeChartAtMoment(chart, chart.LocalMoment, size % 16 == 0);
    doc.BuildFormula();
  }
  if (!positions.empty() && chart.Type == kFormulaOwnership) chart.DecodePositions(positions);
  CChart again;
  again.DecodeText(chart.EncodeText(false), false);
  const std::u16string written = again.EncodeText(false);
  CChart third;
  third.DecodeText(written, false);
  Require(third.EncodeText(false) == written, "a written chart reads back otherwise");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  static const std::filesystem::path path = testsupport::FuzzScratchFolder() / "records.ovk";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::vector<std::u16string> charts;
  const size_t skipped = ForEachChartLine(path.u16string(), [&](std::u16string_view line) {
    Require(line.size() <= kLongestChartLine, "a chart line past the bound");
    if (charts.size() < kLinesRead) OpenAsARecordWindow(line, charts.empty() && size % 8 == 0, size);
    charts.emplace_back(line);
  });

  CTextSplitter lines;
  Require(ReadCp1251Lines(path.u16string(), lines), "a written file unread");
  std::vector<std::u16string> expected;
  size_t others = 0;
  for (int i = 0; i < lines.Count(); ++i) {
    const std::u16string_view line = lines.ItemView(i);
    if (line.size() <= kLongestChartLine && IsChartLine(line)) {
      expected.emplace_back(line);
    } else {
      ++others;
    }
  }
  Require(charts == expected, "the chart lines read a line at a time differ from the file's");
  Require(skipped == others, "other lines counted otherwise than the file has them");
  return 0;
}
