#pragma once

#include <cstdint>

#include "astro/sky/SkyState.h"
#include "core/time/CDateTime.h"

// The Julian day of a moment: swe_julday of its parts in the calendar CDateTime counts
// (Gregorian from 1582-10-15, Julian before; 1 BCE is year 0), plus the equation of time of that
// day for dates before the era and years before 1780.
double LocalToJulianDay(const CDateTime& moment);
// The same with the seconds of the moment left out.
double MinuteToJulianDay(const CDateTime& moment);
// The ephemeris library's number of body `body` (0..13), -1 for other codes.
int EphemerisBodyNumber(int body);
// The sign (0..11) of a longitude in degrees: the first i whose 30 x (i + 1) lies above the
// whole degrees; 0 when none does.
int LongitudeSign(double longitude);
// Sign (0..11) and retrograde motion of body `body` (0..13) at Julian day `julianDayUT` from the
// ephemeris; false (sign 0, not retrograde) when the library fails, and for Chiron outside
// the open range of Julian days 1958470.5 .. 3419437.5.
bool ComputeSkyBody(int body, double julianDayUT, int& sign, bool& retrograde);
// Writes the signs and retrograde flags of all 14 bodies at Julian day `julianDayUT` into
// `state`; the other bits keep their values.
void ComputeSkyState(SkyState& state, double julianDayUT);
// ComputeSkyState at `seconds` on the Julian-day scale (Julian day = seconds / 86400).
void ComputeSkyStateFromSeconds(SkyState& state, uint64_t seconds);
// ComputeSkyState at the minute of `moment` (Universal Time; its seconds are not counted).
void ComputeSkyStateAt(SkyState& state, const CDateTime& moment);
