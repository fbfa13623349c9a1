#pragma once

#include <string>
#include <string_view>

class CChart;

// The body marks of a chart (`PlanetRec::Digit` of bodies 0..13) as the seven-character text a
// person record keeps: character i is CodeChar(mark(2i) × 10 + mark(2i + 1)).

// Number of characters of a marks text.
inline constexpr int kMarksTextLength = 7;

// The marks text of bodies 0..13; all marks 0 give "0000000".
std::u16string BodyMarksText(const CChart& chart);

// Sets the marks of bodies 0..13 from a marks text; a character missing at the end gives 0.
void ApplyBodyMarksText(CChart& chart, std::u16string_view text);

// Sets the marks of bodies 0..13 to 0.
void ClearBodyMarks(CChart& chart);
