// Fuzz target for the interpretation texts with their "#IF" / "#ELIF" / "#ELSE" / "#ENDIF",
// "#H" and "#D" directives (the INFO files come with the program's archive, and a user may put
// others beside it). Bytes 0-3 make the chart: byte 0 the body (mod 14) and the sex (bits 4-5),
// bytes 1-3 the body's ruler, chain end, orbit, zone and retrograde flags; bit 7 of byte 0 gives
// the text a byte-order mark. The rest, in code page 1251, is every file the loaders ask for.
// Reading ends, the report stays within the lines read, and the same text reads the same way.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "astro/chart/CChart.h"
#include "astro/viewdata/InfoTexts.h"
#include "core/text/CodePage1251.h"
#include "tests/support/FuzzSupport.h"

namespace {

using testsupport::Require;

CChart ChartOf(const uint8_t* data, int planet) {
  CChart chart;
  chart.Sex = (data[0] >> 4) & 3;
  PlanetRec& body = chart.Planet(planet);
  body.Ruler = static_cast<uint8_t>(data[1] % 15 == 14 ? 127 : data[1] % 15);
  body.ChainEnd = static_cast<uint8_t>(data[2] % 15 == 14 ? 127 : data[2] % 15);
  body.Orbit = static_cast<int32_t>(data[3] % 12) - 1;
  body.Zone = (data[3] & 0x40) != 0;
  body.Retrograde = (data[3] & 0x80) != 0;
  return chart;
}

std::u16string TreeText(const CInfoItem& node) {
  std::u16string out;
  WriteInfoItem(node, u"", out);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > 8192) return 0;
  const int planet = data[0] % 14;
  const CChart chart = ChartOf(data, planet);
  std::u16string text =
      FromCp1251(std::string_view(reinterpret_cast<const char*>(data + 4), size - 4));
  if ((data[0] & 0x80) != 0) text.insert(text.begin(), u'\xFEFF');
  // Pieces the reader may take as lines: it breaks at line ends and, grouping quotes, at '"'.
  size_t lines = 1;
  for (char16_t unit : text) lines += unit == u'\n' || unit == u'\r' || unit == u'"' ? 1 : 0;
  const InfoTextLoader load = [&text](std::string_view, std::u16string& out) {
    out = text;
    return true;
  };

  CInfoItem node;
  node.Title = u"node";
  const stInfoReadReport report = LoadPlanetInfoText(node, "INFO\\Pln00.txt", chart, planet, load);
  Require(report.found, "a file that was there not found");
  Require(report.skipped >= 0 && report.unmatched >= 0 && report.unclosed >= 0,
          "a negative count");
  Require(size_t(report.skipped) + size_t(report.unmatched) + size_t(report.unclosed) <= lines,
          "more directives counted than lines");
  CInfoItem again;
  again.Title = u"node";
  LoadPlanetInfoText(again, "INFO\\Pln00.txt", chart, planet, load);
  Require(TreeText(node) == TreeText(again), "the same text read two ways");

  CInfoItem plain;
  Require(LoadInfoText(plain, "INFO\\Orb1.txt", load).found, "a plain file not found");
  TreeText(plain);

  CInfoItem root;
  BuildInfoTree(root, chart, (data[0] & 0x40) != 0, load);
  TreeText(root);
  return 0;
}
