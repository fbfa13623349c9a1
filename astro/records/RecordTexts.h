#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/time/CDateTime.h"

class CChart;

// Small text operations of the record-base lines.

// Puts `c` in front of `text`.
void PrependChar(std::u16string& text, char16_t c);

// Puts `c` after the end of `text`.
void AppendChar(std::u16string& text, char16_t c);

// Removes the run of `c` at the end of `text`.
void TrimRightChar(std::u16string& text, char16_t c);

// The hour, bits 12 to 16 of the low 32 bits of a packed date-time (0..31).
int HourOfPacked(uint32_t low);

// `text` fit for one field of a ";"-separated line: with `keepSemicolons` off every ";" becomes
// ":"; CR LF, CR and LF become "|".
std::u16string LineFieldText(std::u16string_view text, bool keepSemicolons);

// A name, place or notes text fit for a ";"-separated line that a quote-aware reader splits:
// as LineFieldText without `keepSemicolons`, and every double quote becomes "'".
std::u16string RecordFieldText(std::u16string_view text);

// A zone offset (days, east positive) as "+hh:mm:00" or "-hh:mm:00", the minutes rounded.
std::u16string ZoneFieldText(double zoneOffset);

// The zone offset (days) of a zone field: empty is 0; a leading "-" is west, any other first
// character east, and the hours and minutes follow it ("-03:30:00" is -3.5 / 24). A field that
// starts with a digit is read whole as east ("3:00:00" is 3 / 24).
double ZoneFieldOffset(std::u16string_view field);

// Sex of a sex field: trimmed and upper-cased, a first letter "M" or "М" is 1, "F" or "Ж" is 2,
// anything else 0.
int32_t SexFieldValue(std::u16string_view field);

// `field` trimmed of blanks, then of a trailing run of ";" (the notes field).
std::u16string NotesFieldText(std::u16string_view field);

// The date of `moment` in digits with its year and era ("01.02.2000", "05.03.0044 до н.э.").
std::u16string DateFieldText(const CDateTime& moment);

// The time of `moment` as "%02d:%02d:%02d", or "%02d:%02d:00" without `withSeconds`.
std::u16string TimeFieldText(const CDateTime& moment, bool withSeconds);

// The moment of a date field and a time field: the date when it reads (era included), then the
// time of day; `moment` is left as it is, and the result is false, when the date does not read.
// With `asWritten` so too when the field holds more than three numbers or the date or time is
// not valid as written (31.02, 25:00; three numbers alone read as day, month and year or as
// year, month and day, so 01.13.2000 is none); without it such a moment is taken as validation
// corrects it.
bool ReadMomentFields(std::u16string_view date, std::u16string_view time, CDateTime& moment,
                      bool asWritten = true);

// The moment of a record's row: "11.12.2019 14:05  +3" (local date and time, two blanks, the
// effective zone offset in whole hours, truncated); before the era "15.03.0044 12:00 до н.э. +2".
std::u16string RecordTimeText(const CChart& chart);
