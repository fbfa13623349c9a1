#pragma once

#include <string>
#include <string_view>

#include "core/time/CDateTime.h"

// Names of months and weekdays and the date texts in digits or in Russian words.
// Years are the positive year number of their era; " до н.э." marks dates before the common era.

// Month name of a month 1..12 (full "Февраль" or short "фев", Russian or English); any other
// month gives an empty text.
std::u16string_view MonthName(int month, bool shortName, bool english);

// Weekday name of a weekday 0 (Sunday) .. 6 (full "вторник" or short "вт", Russian or English);
// any other weekday gives an empty text.
std::u16string_view WeekdayName(int weekday, bool shortName, bool english);

// Symbol-font glyph code of the planet ruling the weekday of a date (taken at 12:00, validated):
// Sunday 162, Monday 161, Tuesday 165, Wednesday 163, Thursday 166, Friday 164, Saturday 167.
char16_t WeekdayGlyph(int year, int month, int day, bool ad);
// WeekdayGlyph as a one-character text.
std::u16string WeekdayGlyphText(int year, int month, int day, bool ad);

// A date in digits ("05.03.0044 до н.э.", without year "05.03") or in words with the genitive
// month name ("5 марта 44 г. до н.э.", without year "5 марта"). A month of 0 or less counts as
// 1, above 12 as 12.
std::u16string FormatDateRu(bool ad, int year, int month, int day, bool digits, bool withYear);

// A date without era: digits "05.03.2000" or words "5 марта 2000 г."; a negative year leaves
// the year out ("05.03", "5 марта"), a year of 0 counts as 1. The day is limited to 1..31, the
// month to 1..12.
std::u16string DateText(int month, int year, int day, bool digits);
// DateText as an 8-bit (code page 1251) text.
std::string DateTextA(int month, int year, int day, bool digits);

// FormatDateRu as an 8-bit text, or in English: digits "2000-02-01", "0044-03-05 BC", without
// year "02-01" (month, day); words "February 1, 2000", "March 5, 44 BC", "February 1".
std::string FormatDateA(bool ad, int year, int month, int day, bool english, bool digits,
                        bool withYear);

// A packed value as a date without era: mode 0 "01.02.2000", 1 "1 февраля 2000 г.", 2
// "1 февраля 2000 г. 10:30", 3 "01.02 10:30" (hours and minutes); other modes as 0.
std::u16string FormatDateTimeValue(const CDateTime& value, int mode);
// FormatDateTimeValue with the value's era: mode 1 "5 марта 44 г. до н.э.", 2 "5 марта 44 г.
// до н.э. 10:30", 0 "05.03.0044 до н.э."; mode 3 has no year and no era.
std::u16string FormatDateTimeValueInEra(const CDateTime& value, int mode);

// The date of a packed value without era or time: digits "01.02.2000" for a non-zero `mode`,
// words "1 февраля 2000 г." for mode 0. The day is limited to 1..31.
std::u16string FormatDateValue(const CDateTime& date, int mode);

// The date text of FormatDateRu for the value; with `withTime` followed by " hh:mm:ss".
std::u16string FormatDateTimeText(const CDateTime& value, bool digits, bool withTime,
                                  bool withYear);
