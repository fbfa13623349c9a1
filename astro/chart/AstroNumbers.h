#pragma once

#include <string>

// Number helpers and number texts of the engine.

// Nearest integer, halves away from zero (2.5 -> 3, -2.5 -> -3); clamped to the int range,
// 0 for NaN.
int RoundHalfAway(double x);

// An angle in radians rounded to whole degrees, halves away from zero.
int RoundDegrees(double radians);

// Whole degrees (the floor) of an angle in radians, a position a billionth of a degree short
// of a whole degree counting as that degree; clamped to the int range, 0 for NaN. A position
// within a sign thus stays below 30.
int WholeDegrees(double radians);

// WholeDegrees as "%d".
std::u16string DegreesText(double radians);

// Age in years in Russian: "меньше года" for 0 or less, else "%d год", "%d года" or "%d лет".
std::u16string AgeText(int years);

// Seventh part of the zodiac (about 4.29 degrees) of a position, the age label of a button:
// sign x 7 + the part of the sign that `radiansInSign` falls in, 0..6, and 7 at the sign's
// very end; 0..84, 0 for a sign outside 0..11.
int SeptenaryIndex(int sign, double radiansInSign);

// Drawing angle in radians of a position: `radiansInSign` plus the start of the sign at
// (30 x sign - 90) degrees taken into 0..360 (Aries at 270); 0 for a sign outside 0..11.
double ChartAngle(int sign, double radiansInSign);
