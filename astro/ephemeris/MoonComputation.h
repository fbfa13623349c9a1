#pragma once

#include "core/time/CDateTime.h"

// The Moon's phase, new moons, moonrises and the lunar day. Julian days are in Universal Time;
// longitudes east positive and latitudes north positive, in degrees.

// Quarter of the Moon's cycle at `julianDayUT`: 0 new to first quarter, 1 first quarter to
// full, 2 full to last quarter, 3 last quarter to new; -1 when the library fails.
int MoonPhaseQuarter(double julianDayUT);
// Moon minus Sun longitude in 0..360 degrees; 0 when the library fails.
double MoonSunElongation(double julianDayUT);
// The last new moon before `julianDayUT`, to a second: Newton steps on the elongation and its
// speed, the bisection below where they do not settle.
double FindNewMoon(double julianDayUT);
// The same by bisecting the elongation alone.
double FindNewMoonByHalving(double julianDayUT);
// The new moon found by bisecting the elongation over (`lower`, `upper`), moving the interval
// forward by its length while it holds none; at most 200 steps.
double FindNewMoonBetween(double lower, double upper);
// Julian day of the next moonrise from `julianDayUT` at the place (height in metres); 0 when
// there is none or the library fails.
double MoonRise(double julianDayUT, double longitude, double latitude, double height);
// Number (from 1) of the lunar day at `julianDayUT` with its bounds (Universal Time): the day
// from the last new moon to the first moonrise after it is 1, each moonrise begins the next.
// Without a moonrise at the place the default place (37.6166 E, 55.75 N) is used; without one
// there either the day is 1 and its end is Julian day 0.
// Only the rises just before and after the moment are searched; the rises since the new moon are
// counted from the Moon's hour angle and the half arc of its rise at the new moon and at the
// last rise (or from the first rise after the new moon where the new moon lies near a rise);
// where that is not certain (near-polar latitudes, a moment within a minute of a rise, a missing
// rise) they are walked one by one.
int LunarDayNumber(double latitude, double longitude, double julianDayUT, CDateTime& start,
                   CDateTime& end);
// The same by walking from the new moon rise by rise, each searched a day after the last.
int LunarDayNumberByWalk(double latitude, double longitude, double julianDayUT, CDateTime& start,
                         CDateTime& end);
