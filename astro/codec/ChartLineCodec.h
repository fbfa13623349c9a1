#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "astro/chart/CChart.h"
#include "astro/chart/PlanetRec.h"

// Pieces of the chart line: one-character numbers of the code alphabet, the per-body codes and
// the date part. A chart line is "QF2", then the sections A (orbits and dignities), B (signs and
// positions), C (date, zone, coordinates), D (zones, chain ends, digits), the name, the sex,
// the place text, E (positions code), the tail flag and the tail text.

inline constexpr int kLineFormulaLength = 14;    // section A: one character a body 0..13
inline constexpr int kLineSignsLength = 28;      // section B: two characters a body 0..13
inline constexpr int kLineDateLength = 10;       // section C
inline constexpr int kLineLinksLength = 14;      // section D of a version 2 line
inline constexpr int kLineLinksLengthV1 = 7;     // section D of a version 1 line, without digits
inline constexpr int kLinePositionsLength = 29;  // section E: width, then two characters a body
inline constexpr int kLineTextLimit = 100;       // longest length-prefixed text, characters
inline constexpr int kLinePlaceLimit = 80;       // longest place name in the place text
// Longest chart line read from a file, characters: well above any the writer makes (about 300
// and the page layout's codes, 10 a block).
inline constexpr size_t kLongestChartLine = 4096;

// The per-body codes: 0 section A (one character), 1 section B, 2 section E.
enum BodyCodeKind { kBodyCodeFormula = 0, kBodyCodeSign = 1, kBodyCodeCell = 2 };

// The code of one body: kind 0 n(orbit x 7 + dignity), the orbit taken as centre group + 10 in
// a centre group; kind 1 the sign letter ("A" + sign, lower case when retrograde) and the
// position in thirds of a degree (nearest); kind 2 n(column x `width` + row) and the second
// angle in thirds of a degree, both capped at 89 (29 degrees 40 minutes). An unknown kind gives
// an empty text.
std::u16string BodyCode(const PlanetRec& body, int kind, int width);

// Reads a code of BodyCode as far as `chars` goes; a sign letter outside "A".."L" and
// "a".."l" gives sign 127 (ruler 127, not retrograde), the ruler is that of `formulaType`;
// cells are split by `width` (rows over it) and clamped to the 30 x 14 grid. False when
// nothing was read (no characters, an unknown kind, a width of 0 or less).
bool BodyDecode(PlanetRec& body, std::u16string_view chars, int kind, int width, int formulaType);

// Reads section C: LocalMoment (second 0, common era, corrected into a valid date), ZoneOffset
// in whole hours, whole degrees of Latitude (0..10100) and Longitude (0..100). False, and
// nothing changed, when `code` is shorter than 10 characters.
bool DecodeDateCode(CChart& chart, std::u16string_view code);

// Whether `line` is a whole chart line of a chart file: after an optional "QF" and version digit
// "0".."2", the sections A, B and C in characters of the code alphabet, with a month 1..12, a
// day 1..31, an hour 0..23, a minute 0..59 and a zone of -24..24 hours; section D of the
// version; the name and the place each with all the characters their length tells, the sex;
// section E with a level count above 0, and the tail flag "0" or "1" (the tail text is free).
// A line longer than kLongestChartLine is none.
bool IsChartLine(std::u16string_view line);

// n(k) followed by the first k characters of `text`, k its length up to 100.
std::u16string LengthPrefixedText(std::u16string_view text);

// `value` clamped to 0..9999 as two characters n(value / 100), n(value mod 100).
std::u16string EncodeNumber2(int value);

// The value of the first character x 100 + that of the second; a missing character counts 0.
int DecodeNumber2(std::u16string_view chars);

// Removes every leading "-" of `text`.
void TrimLeadingDashes(std::u16string& text);
