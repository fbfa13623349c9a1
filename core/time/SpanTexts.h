#pragma once

#include <array>
#include <string>
#include <string_view>

// Counted words for spans of time in Russian or English. A style picks the words: 0 full
// ("2 часа"), 1 short ("2 час."), 2 shortest ("2 ч."). Amounts below a unit are dropped.

// The three forms of a counted word: for one, for a few, for many.
using CountForms = std::array<std::u16string_view, 3>;

// Form of a counted word for `n`: Russian 0 (1, 21 ...), 1 (2-4, 22-24 ...) or 2 (0, 5-20 ...);
// English 0 for 1, else 1.
int PluralForm(int n, bool english);

// Replaces `text` with "n word" in the form PluralForm gives; "0 word" with form 2 and false
// when `n` is 0, else true.
bool FormatCount(bool english, int n, const CountForms& forms, std::u16string& text);

// Years: below 10 a fraction above 0.49 gives a half ("2,5 года"; "." in English), otherwise
// the whole years ("12 лет").
std::u16string FormatYears(int style, bool english, double years);
// Months: like FormatYears, with a half at any amount.
std::u16string FormatMonths(int style, bool english, double months);
// Counted days, hours, minutes and seconds.
std::u16string FormatDays(int style, int days, bool english);
std::u16string FormatHours(int style, int hours, bool english);
std::u16string FormatMinutes(int style, int minutes, bool english);
std::u16string FormatSeconds(int style, int seconds, bool english);

// Replaces `text` with a span of `days` (fractional) in words: years above 365.25 days, else
// the two largest of days, hours, minutes and seconds ("1 день 12 часов"), the span taken to
// the nearest whole second first. Returns -1 for a negative span (its size is written), 0 when
// the span rounds to nothing (the text is then empty), else 1.
int FormatDuration(std::u16string& text, int style, double days, bool english);
