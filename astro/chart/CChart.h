#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "astro/chart/AstroIds.h"
#include "astro/chart/PlanetRec.h"
#include "core/time/CDateTime.h"

struct SkyState;

// A person's chart: moment, zone, place, the fifteen bodies and what is computed from them.
class CChart {
 public:
  // Scratch space of the ephemeris calls made for this chart.
  struct EphemerisWork {
    std::array<char, 256> ErrorText;  // error text of the last call, 8-bit characters
    std::array<double, 6> Result;     // longitude, latitude, distance and their speeds
  };

  // Type 6, 10 rows, moment 1899-12-30 00:00, 15 bodies named in English.
  CChart();
  CChart(const CChart&) = default;
  CChart& operator=(const CChart&) = default;
  CChart(CChart&&) noexcept = default;
  CChart& operator=(CChart&&) noexcept = default;

  // A new chart with its own bodies, every field copied from `source`.
  static CChart CopyConstruct(const CChart& source);

  // Copies the bodies and every chart field; nothing on self.
  void Assign(const CChart& other);

  // Body `planet` for 0..14; the Fortune body for 127 and every other code.
  PlanetRec& Planet(int planet);
  const PlanetRec& Planet(int planet) const;

  // Resets all 15 bodies.
  void ResetPlanets();

  // Largest orbit level over the formula bodies of the chart's type; 0 when none is above 0.
  int MaxOrbit() const;

  // The constructor's moment: 1899-12-30 00:00, day 0 of the automation date scale.
  static CDateTime DefaultMoment();

  // Offset from Universal Time of LocalMoment by ZoneMode, days (astro/chart/CChartZone.cpp).
  double EffectiveZoneOffset() const;

  // Computation of the chart (astro/chart/CChartMoment.cpp, astro/chart/CChartSkyState.cpp).
  // Stores the local moment and the stated zone offset (days), then UpdateJulianDay.
  void SetMoment(const CDateTime& local, double zoneOffset);
  // JulianDayUT (days) of LocalMoment less the effective zone offset.
  void UpdateJulianDay();
  // LunarDay with its bounds at the chart's place and JulianDayUT; the bounds in local time
  // by the effective zone offset. LunarDay 0 and bounds of 0 when an ephemeris file failed.
  void UpdateLunarDay();
  // A quick lunar day (1..29) at `julianDayUT` from the Moon-Sun elongation alone; 0 when a
  // position cannot be computed.
  int LunarDayEstimate(double julianDayUT);
  // FormulaStart and FormulaEnd from hourly steps of the computed chart's state: the last whole
  // hour before and after the moment at which signs and retrograde flags still match.
  void FormulaTimeByHours();
  // Resets bodies 0..13 (7..9 kept under types 7 and above) to the signs and retrograde flags
  // of `state`.
  void SetSkyState(const SkyState& state);
  // True when bodies 0..13 (7..9 skipped under types 7 and above) have the signs and
  // retrograde flags of `other`.
  bool SameSkyState(const CChart& other) const;

  // Values for the views' tables (astro/chart/CChartAge.cpp, astro/chart/CChartTableValues.cpp).
  // Full years from the moment (moved to UT by the effective zone offset) to the clock's now;
  // differences of 0 or below are returned as they are.
  int AgeYears() const;
  // PlanetRec::SamePlacement of body `index` (0..14) against `other`.
  bool SamePlacementAt(int index, const PlanetRec& other) const;
  // Glyph text of the ruler of the moment's year.
  std::u16string YearRulerGlyphText() const;
  // Glyph text of the ruler of the moment's weekday.
  std::u16string WeekdayGlyphText() const;
  // Glyph code of the ruler of the local birth date's year (0 when invalid).
  uint8_t YearRulerGlyphCode() const;
  // Glyph code of the ruler of the local birth date's weekday.
  uint8_t WeekdayGlyphCode() const;

  // Chart line codec (astro/codec/CChartCodec.cpp).
  // The chart line of a type-6 chart; with `baseRecord` without the "QF2" prefix and the name.
  std::u16string EncodeText(bool baseRecord) const;
  // Fills the chart from a chart line of version 0, 1 or 2, or from a base record, as far as
  // the line goes; ends with UpdateJulianDay once the date part was read.
  void DecodeText(std::u16string_view text, bool baseRecord);
  // The 29-character positions code: the grid width (LevelCount, or more for a body moved
  // below it), then per body 0..13 its cell column x width + row and its second angle in
  // thirds of a degree.
  std::u16string EncodePositions() const;
  // Reads a positions code into LevelCount and the bodies' cells and second angles; false,
  // nothing read, for an empty code or a width of 0.
  bool DecodePositions(std::u16string_view text);

  EphemerisWork Work;                           // zeroed by the constructor
  std::array<PlanetRec, kPlanetCount> Planets;  // one per body code 0..14
  std::u16string Name;                          // the person's name
  CDateTime LocalMoment;                        // local civil date and time
  double JulianDayUT;                           // Julian day of the moment in Universal Time
  double ZoneOffset;                            // stated zone offset from UT, days, east positive
  int32_t ZoneMode;                             // 0 as stated; -1 with a rule; n atlas group n
  double Latitude;                              // degrees, north positive
  double Longitude;                             // degrees, east positive
  std::u16string Place;                         // place name
  int32_t Sex;                                  // 1 male, 2 female, other not stated
  int32_t LevelCount;                           // grid rows the formula uses
  CDateTime FormulaStart;                       // signs and retrograde states unchanged since
  CDateTime FormulaEnd;                         // ... and until, local time
  int32_t SkyStateIndex;                        // state in the century tables; -1 computed
  uint32_t UncomputedBodies;  // bodies 0..13 (bit = code) the ephemeris could not compute
  bool BeyondEphemerisFiles;  // those failed only because no file reaches the moment
  bool PeriodUncomputed;      // FormulaStart and FormulaEnd could not be searched
  CDateTime LunarDayStart;                      // local start of the lunar day
  CDateTime LunarDayEnd;                        // local end of the lunar day
  int32_t LunarDay;                             // number of the lunar day, from 1; 0 not computed
  int32_t MoonQuarter;                          // quarter of the Moon's cycle 0..3; -1 not computed
  bool MoonVoid;                                // the Moon is void of course at the moment
  CDateTime MoonVoidStart;                      // local bounds of that period, or of the gap
  CDateTime MoonVoidEnd;                        // ... between the periods around the moment
  uint8_t FortuneSign;                          // sign of the Part of Fortune
  double FortunePos;                            // its position within the sign, radians
  std::u16string TailText;                      // free text at the end of the chart line
  std::u16string TailPositions;                 // positions code as read, kept with TailFlag
  bool TailFlag;                                // flag at the end of the chart line
  int32_t Type;                                 // formula type
};
