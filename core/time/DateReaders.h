#pragma once

#include <string>
#include <string_view>

#include "core/time/CDateTime.h"

// Readers of dates and times as users type them and as files hold them, in UTF-16 and in code
// page 1251. They never fail loudly: what cannot be read is left at 0 and reported.

// True when `text` ends with `word` (letter case ignored, core's own case table); the word is
// then removed and blanks at the end trimmed. A text equal to the word becomes empty.
bool StripSuffix(std::u16string& text, std::u16string_view word);
// StripSuffix on code page 1251 texts.
bool StripSuffixA(std::string& text, std::string_view word);

// Reads a date: day, month (number or name in either language) and year in several orders
// ("1 января 2000", "01.01.2000", "2000-01-01", "January 1, 2000", "01012000"), with an
// optional era word at the end ("до н.э.", "BC", "н.э.", "AD" ...; `ad` false before the common
// era). Parts not read are 0. True when day, month and year were all found.
bool ParseDateText(std::u16string_view text, int& day, int& month, int& year, bool& ad);
// ParseDateText without its verdict.
void ParseDateFields(std::u16string_view text, int& day, int& month, int& year, bool& ad);
// ParseDateText on a code page 1251 text.
bool ParseDateFieldsA(std::string_view text, int& day, int& month, int& year, bool& ad);

// Reads a time of day: up to two characters are the hours, four or five characters two-digit
// hours and minutes ("1030", "10:30"), anything longer numbers separated by blanks, tabs, ",",
// "." or ":" with an optional "A.M." or "P.M.". Hours and minutes not read are 0; `seconds`
// keeps the caller's value unless read. Always true.
bool ParseTimeText(std::u16string_view text, int& hours, int& minutes, int& seconds);
// ParseTimeText without its verdict.
void ParseTimeFields(std::u16string_view text, int& hours, int& minutes, int& seconds);
// ParseTimeText on a code page 1251 text.
bool ParseTimeFieldsA(std::string_view text, int& hours, int& minutes, int& seconds);

// 12:00 of the date in `text` (validated), or the zero value when no date can be read.
CDateTime DateFromText(std::u16string_view text);
