#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The ten print flags, which choose the blocks of a printed page, and the rectangle texts
// ("%d|%d|%d|%d") that window placements, margins and picture settings are stored as.

// Positions of the print flags, in the order of the setting "Print Flags".
enum PrintFlag : int {
  kPrintFormula = 0,
  kPrintFormulaTime = 1,
  kPrintScores = 2,
  kPrintDate = 3,
  kPrintCosmogram = 4,
  kPrintCosmogramYears = 5,
  kPrintAngles = 6,
  kPrintLunarDay = 7,
  kPrintFrame = 8,
  kPrintPlace = 9,
};
inline constexpr int kPrintFlagCount = 10;

using PrintFlagSet = std::array<bool, kPrintFlagCount>;

// The process-wide print flags (all on until read).
PrintFlagSet& PrintFlags();

// The flags of a "Print Flags" text: character i "1" sets flag i, any other clears it, and a
// flag whose character is missing is set.
PrintFlagSet PrintFlagsFromText(std::u16string_view text);

// Reads the setting "Print Flags" (default empty) into PrintFlags().
void LoadPrintFlags();

// The "Print Flags" text of `flags`: "1" or "0" per flag, in flag order.
std::u16string PrintFlagsText(const PrintFlagSet& flags);

// Writes PrintFlags() as the setting "Print Flags".
void SavePrintFlags();

// A rectangle: left, top, right, bottom.
struct stRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const stRect&) const = default;
};

// "a|b|c|d".
std::u16string FormatRectText(int a, int b, int c, int d);

// `count` integers of a "|"-separated text: each item is read as leading blanks, an optional
// sign and digits (none: 0); a missing item gives 0.
std::vector<int> ParseNumberListText(std::u16string_view text, size_t count);

// ParseNumberListText with each integer moved into `low` .. `high`.
std::vector<int> ParseNumberListWithin(std::u16string_view text, size_t count, int low, int high);

// The integers joined by "|" ("%d|%d|…").
std::u16string FormatNumberListText(std::span<const int> values);

// ParseNumberListText of four integers.
std::array<int, 4> ParseRectText(std::u16string_view text);

// ParseRectText with each integer moved into `low` .. `high`.
std::array<int, 4> ParseRectWithin(std::u16string_view text, int low, int high);

// FormatRectText of left, top, right, bottom.
std::u16string RectToText(const stRect& rect);

// The rectangle of ParseRectText.
stRect TextToRect(std::u16string_view text);
