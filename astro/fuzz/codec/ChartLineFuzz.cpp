// Fuzz target for the chart line reader: the first byte picks the form (bit 0 a base record,
// bit 1 a positions code alone), the rest is the line in code page 1251 as a chart file holds
// it. Whatever the line, every field the reader sets stays in its range, and the chart can be
// written again; a line written from what was read reads back to the same line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <string>
#include <string_view>

#include "astro/chart/AstroIds.h"
#include "astro/chart/AstroTables.h"
#include "astro/chart/CChart.h"
#include "core/text/CodePage1251.h"
#include "tests/support/FuzzSupport.h"

namespace {

using testsupport::Require;

constexpr double kLargestAngle = 100 * std::numbers::pi / 540 + 1e-12;

void CheckRanges(const CChart& chart) {
  for (int i = 0; i < kFormulaBodyCount; ++i) {
    const PlanetRec& body = chart.Planets[i];
    Require(body.Sign < 12 || body.Sign == kNoSign, "sign out of range");
    Require(body.Ruler == SignRuler(body.Sign, chart.Type), "ruler unlike the sign");
    Require(body.Dignity >= 0 && body.Dignity <= 6, "dignity out of range");
    Require(body.Orbit >= -1 && body.Orbit <= 10, "orbit out of range");
    Require(body.CentreGroup >= 0 && body.CentreGroup <= 4, "centre group out of range");
    Require(body.Column >= 0 && body.Column < 30, "column out of the grid");
    Require(body.Row >= 0 && body.Row < 14, "row out of the grid");
    Require(body.PosRad >= 0 && body.PosRad <= kLargestAngle, "position out of range");
    Require(body.SecondAngle >= 0 && body.SecondAngle <= kLargestAngle, "angle out of range");
    // A pair character of value 100 gives 10 and 0.
    Require(body.Digit >= 0 && body.Digit <= 10, "digit out of range");
    if (i < 10) Require(body.ChainEnd <= 10 || body.ChainEnd == kNoPlanet, "chain end");
  }
  Require(chart.LevelCount >= 1 && chart.LevelCount <= 100, "level count out of range");
  Require(chart.Sex >= 0 && chart.Sex <= 100, "sex out of range");
  Require(chart.Name.size() <= 100 && chart.Place.size() <= 100, "text too long");
  Require(chart.TailPositions.empty() || (chart.TailFlag && chart.TailPositions.size() == 29),
          "positions text without the flag");
  Require(std::isfinite(chart.Latitude) && std::isfinite(chart.Longitude), "coordinates");
  Require(std::isfinite(chart.ZoneOffset) && std::isfinite(chart.JulianDayUT), "zone or day");
  const int year = chart.LocalMoment.GetYear();
  Require(year >= 1 && year <= 5399, "year out of range");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool base = (data[0] & 1) != 0;
  const bool positionsOnly = (data[0] & 2) != 0;
  const std::u16string text =
      FromCp1251(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  CChart chart;
  if (positionsOnly) {
    const int width = chart.LevelCount;
    const bool read = chart.DecodePositions(text);
    Require(read || chart.LevelCount == width, "width changed by an unread code");
    CheckRanges(chart);
    const std::u16string code = chart.EncodePositions();
    Require(code.size() == 29, "positions code of another length");
    CChart again;
    Require(again.DecodePositions(code), "written code unread");
    Require(again.EncodePositions() == code, "positions code not stable");
    return 0;
  }
  chart.DecodeText(text, base);
  CheckRanges(chart);
  const std::u16string line = chart.EncodeText(base);
  Require(line.find_first_of(u"\r\n") == std::u16string::npos, "line break written");
  bool signs = true;
  for (int i = 0; i < kFormulaBodyCount; ++i) signs = signs && chart.Planets[i].Sign < 12;
  Require(!signs || FromCp1251(ToCp1251(line)) == line, "line outside code page 1251");
  CChart again;
  again.DecodeText(line, base);
  CheckRanges(again);
  const std::u16string second = again.EncodeText(base);
  CChart third;
  third.DecodeText(second, base);
  Require(third.EncodeText(base) == second, "written line not stable");
  return 0;
}
