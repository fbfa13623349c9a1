#pragma once

// The hand-made chart of the chart line tests and benchmark.

#include <numbers>
#include <string>

#include "astro/chart/AstroIds.h"
#include "astro/chart/AstroTables.h"
#include "astro/chart/CChart.h"
#include "core/time/CDateTime.h"
#include "platform/Utf.h"

namespace chartline {

inline constexpr double kThird = std::numbers::pi / 540.0;  // radians of a third of a degree

inline CDateTime At(int year, int month, int day, int hour, int minute, bool ad = true) {
  CDateTime moment(0);
  moment.Set(year, month, day, hour, minute, 0, ad, false);
  return moment;
}

inline std::string Utf8(std::u16string_view text) { return platform::Utf16ToUtf8(text); }

// One body of the fixture: its formula fields and codes in thirds of a degree.
struct FixtureBody {
  int orbit, dignity, group, sign;
  bool retrograde;
  double thirds;  // position within the sign
  bool zone;
  int chainEnd, digit, column, row;
  double secondThirds;
};

// Bodies 0..13 of the fixture; positions lie off the thirds so that the writer must round.
inline constexpr FixtureBody kFixtureBodies[kFormulaBodyCount] = {
    {0, 6, 1, kLeo, false, 45.3, false, 0, 1, 0, 0, 0},
    {1, 3, 0, kCancer, false, 9.6, false, 0, 2, 0, 1, 12},
    {2, 2, 0, kVirgo, true, 88.6, false, 0, 3, 1, 2, 0.2},
    {0, 0, 0, kAries, false, 0.1, true, 3, 4, 2, 0, 29.6},
    {3, 4, 0, kPisces, true, 60, false, 0, 5, 0, 3, 0},
    {0, 6, 2, kSagittarius, false, 22.4, false, 5, 6, 3, 0, 0},
    {0, 5, 2, kLibra, false, 30, false, 5, 7, 4, 0, 0},
    {0, 0, 2, kScorpio, true, 15, false, 5, 8, 5, 0, 0},
    {0, 3, 0, kCapricorn, false, 44, true, 8, 9, 6, 0, 0},
    {10, 6, 0, kAquarius, true, 88, true, 9, 0, 7, 1, 89},
    {1, 0, 0, kTaurus, false, 1, false, 127, 1, 7, 2, 0},
    {2, 0, 0, kGemini, true, 2, false, 127, 2, 8, 1, 0},
    {1, 0, 0, kScorpio, false, 50, false, 127, 3, 8, 2, 0},
    {4, 0, 0, kPisces, false, 25, false, 127, 4, 9, 9, 0},
};

// A type-6 chart with every field the line carries set: 1985-03-14 07:30 at +3:00 in Moscow.
inline CChart FixtureChart() {
  CChart chart;
  for (int i = 0; i < kFormulaBodyCount; ++i) {
    const FixtureBody& b = kFixtureBodies[i];
    PlanetRec& body = chart.Planets[i];
    body.Orbit = b.orbit;
    body.Dignity = b.dignity;
    body.CentreGroup = b.group;
    body.Sign = static_cast<uint8_t>(b.sign);
    body.Ruler = SignRuler(b.sign, kFormulaOwnership);
    body.Retrograde = b.retrograde;
    body.PosRad = b.thirds * kThird;
    body.Zone = b.zone;
    body.ChainEnd = static_cast<uint8_t>(b.chainEnd);
    body.Digit = b.digit;
    body.Column = b.column;
    body.Row = b.row;
    body.SecondAngle = b.secondThirds * kThird;
  }
  chart.Name = u"Иван Петров";
  chart.Sex = 1;
  chart.Place = u"Москва";
  chart.Latitude = 55.75;
  chart.Longitude = 37.5;
  chart.ZoneMode = 0;
  chart.SetMoment(At(1985, 3, 14, 7, 30), 3.0 / 24.0);
  chart.LevelCount = 10;
  chart.TailFlag = true;
  chart.TailText = u"QFCS0A0A0A";
  chart.TailPositions = chart.EncodePositions();
  return chart;
}

}  // namespace chartline
