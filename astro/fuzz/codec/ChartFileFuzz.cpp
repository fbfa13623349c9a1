// Fuzz target for a whole chart file (".ovk"), as "Открыть файл" reads it: the input is the file,
// read from disk as code page 1251 lines; each line (the first 16) is decoded as a record
// window takes it and its positions code applied; in a file whose length is a multiple of 8 the
// first one is also computed at its moment (with the void-of-course Moon for a multiple of 16)
// and its formula built, the slow part kept to some inputs. No line stops the reading, and
// every chart written twice reads back to the same line.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "astro/chart/AstroIds.h"
#include "astro/ephemeris/ChartRefresh.h"
#include "astro/formula/CChartDoc.h"
#include "core/files/Cp1251Lines.h"
#include "core/text/CTextSplitter.h"
#include "tests/support/FuzzSupport.h"

namespace {

using testsupport::Require;

constexpr int kLinesRead = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16384) return 0;
  static const std::filesystem::path path = testsupport::FuzzScratchFolder() / "records.ovk";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  CTextSplitter lines;
  Require(ReadCp1251Lines(path.u16string(), lines), "a written file unread");
  for (int i = 0; i < lines.Count() && i < kLinesRead; ++i) {
    CChartDoc doc;
    CChart& chart = doc.Chart;
    chart.DecodeText(lines.ItemView(i), false);
    const std::u16string positions = chart.TailPositions;
    if (i == 0 && size % 8 == 0) {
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
  return 0;
}
