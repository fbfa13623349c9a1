#pragma once

#include <string>
#include <string_view>

// Geographic coordinates as texts: degrees and minutes with a direction letter between them
// ("55n45", "37w30"). All values are degrees, negative for south and west.

// "%02d%c%02d": whole degrees of the absolute value, `positive` for values of 0 and above or
// `negative` below 0, and the minutes rounded to whole minutes ("38S00" for -37.9999).
std::u16string FormatCoordinate(double degrees, char16_t positive, char16_t negative);

// Degrees typed by a user: "55с45" (a letter of `positive` at position 1 or later: degrees and
// minutes, north or east), "37ю30" (a letter of `negative`: south or west), "-37,30" (a sign,
// then minutes after "." or ","), or whole degrees ("400" is 40, reduced by 360 while above
// 360). An empty text, a lone "-" and a second minus after the first ("--5") give `fallback`.
double ParseDegreesWithLetters(std::u16string_view text, std::u16string_view positive,
                               std::u16string_view negative, double fallback);

// Degrees of a stored latitude or longitude: trims `text` in place, then reads "55n45",
// "37s30", "37e36" or "122w25" (lower-case letters; minutes may carry a fraction) or a text with
// a degree sign ("55°45'30\"N", negative when it ends with S, s, W or w). An empty text, one
// without a direction letter, and one whose degrees or minutes lie beyond the range of a double
// or add up beyond it ("5e902n00") give 0: the result is always finite.
double ParseLatLonText(std::u16string& text);

// Degrees from a text with degree, minute and second marks or separated parts ("55°45'30\"",
// "10 30 36"); seconds and minutes above 60 carry over, the degrees are limited to 359.
// 0 when no degrees are read.
double ParseDegreesMinutesSeconds(std::u16string_view text);

// "%02d%c%02d" of a packed digit text whose last four digits are minutes and seconds
// ("554530" with 'n' gives "55n46"): the degrees are the digits before those four (0 for a text
// of fewer than five), the minutes go up by one for 30 seconds or more, without carrying into
// the degrees ("375959" gives "37e60"). `degrees` receives the degrees.
std::u16string FormatPackedDegrees(std::u16string_view text, char16_t letter, int& degrees);
