#pragma once

#include <cstdint>

#include "astro/chart/CChart.h"
#include "astro/chart/PlanetRec.h"

// Positions of a chart from the ephemeris library. Julian days are in Universal Time. A call
// that fails on a damaged file is made once more after RecoverFromDamagedEphemerisFile; a
// failure that remains leaves the failing value at zero; nothing stops a computation.

// False for Chiron outside 1958470.5 .. 3419437.5 (Julian days UT), where the ephemeris has
// no positions of it; true for every other body and moment.
bool EphemerisCovers(int ephemerisBody, double julianDayUT);
// Position of ephemeris body `ephemerisBody` at `julianDayUT` (flags 0x102, on `work`): sign
// 0..11, degrees and radians within the sign, longitude speed in degrees per day. False with
// all outputs 0 when the library fails, and for Chiron outside 1958470.5 .. 3419437.5.
bool ComputeBodyPosition(CChart::EphemerisWork& work, int ephemerisBody, double julianDayUT,
                         int& sign, double& degrees, double& speed, double& radians);
// ComputeBodyPosition into `body` on the chart's work area; Retrograde when the speed is
// negative.
bool ComputeBodyState(CChart& chart, int ephemerisBody, double julianDayUT, PlanetRec& body);
// Computes the chart at its JulianDayUT under the chart lock: bodies 0..13 (7..9 left alone
// under types 7 and above) with, when `full` is set, their dignities; UncomputedBodies marks
// those the library failed on for a file: a damaged ephemeris file with no sound copy, or no
// file that reaches the moment (then BeyondEphemerisFiles); a body the library refuses for
// its own range stays at 0, not retrograde, and unmarked. FormulaStart, FormulaEnd and
// SkyStateIndex come from the century tables where they cover the Universal Time year;
// elsewhere SkyStateIndex is -1 and, with `full` and "Full Calc", the period is searched (at
// most 60 days each way; a bound without a change is the moment itself; PeriodUncomputed when
// a body or a step of the search could not be computed). With `full` and "Full Calc" also
// MoonQuarter, the lunar day and Fortune.
void ComputeChart(CChart& chart, bool full);
// Part of Fortune at `julianDayUT` and the place (degrees): Ascendant + Moon - Sun by day,
// Ascendant - Moon + Sun by night, as sign 0..11 and radians within the sign. It is day when
// the next sunset comes before the next sunrise, or, with neither, when the Sun stands above
// the horizon. False with sign and radians 0 when the library fails.
bool ComputeFortune(CChart& chart, double julianDayUT, double latitude, double longitude,
                    uint8_t& sign, double& radians);
// ComputeFortune of the chart at its moment and place into FortuneSign and FortunePos.
bool ComputeHousesAndRises(CChart& chart);
// Bit mask (bit = body code) of the bodies 0..13 whose Sign or Retrograde differ between the
// charts; 7..9 are skipped when the type of `a` is 7 or more.
uint32_t SkyStateChanges(const CChart& a, const CChart& b);
