#pragma once

#include <string>
#include <string_view>

// Small text helpers shared by core's date, time, span and coordinate texts. Internal to core.
namespace datetext_detail {

// The marker written after the year of a date before the common era, with its leading blank.
inline constexpr std::u16string_view kBeforeEraSuffix = u" до н.э.";

// The era suffix of a date: empty for the common era, kBeforeEraSuffix before it.
inline std::u16string_view EraSuffix(bool ad) {
  return ad ? std::u16string_view() : kBeforeEraSuffix;
}

// True for a blank, a tab, a line break, a vertical tab or a form feed.
bool IsBlank(char16_t unit);
// `text` without blanks at either end.
std::u16string_view TrimmedView(std::u16string_view text);
// Removes blanks at the end of `text`.
void TrimRight(std::u16string& text);
// Removes blanks at both ends of `text`.
void Trim(std::u16string& text);

// The leading integer of `text` the way the C runtime's atoi reads it: blanks skipped, one
// optional sign, digits; saturated to the int range; 0 without digits.
int LeadingInt(std::u16string_view text);
// The integer part of `value` (toward zero), saturated to the int range; NaN gives 0.
int WholePart(double value);

// Genitive month name (января ... декабря) of a month 1..12; empty for any other month.
std::u16string_view GenitiveMonthName(int month);

}  // namespace datetext_detail
