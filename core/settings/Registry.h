#pragma once

#include <string>
#include <string_view>

// The program's stored settings, one value per call (each call opens the store, does one
// operation and closes it). Reads never fail: a missing or unreadable value gives the default.

// Result of RegWriteInt for a name the store cannot hold (empty, or holding "/" or "\").
inline constexpr int kRegErrorInvalidName = 87;
// Result of RegWriteInt when the settings file cannot be written.
inline constexpr int kRegErrorAccessDenied = 5;

// The text of the value, of any length; `defaultText` when it is missing.
std::u16string RegReadString(std::u16string_view name, std::u16string_view defaultText);

// Stores a text value; a store that cannot be written is ignored.
void RegWriteString(std::u16string_view name, std::u16string_view text);

// The value as a 32-bit integer; `defaultValue` when it is missing or not a whole number.
int RegReadInt(std::u16string_view name, int defaultValue);

// RegReadInt when the value lies within `low` .. `high`; `defaultValue` when it is missing, not a
// whole number or outside that range.
int RegReadIntWithin(std::u16string_view name, int low, int high, int defaultValue);

// Stores an integer value; 0 on success, else kRegErrorInvalidName or kRegErrorAccessDenied.
int RegWriteInt(std::u16string_view name, int value);

// True when the value is an integer other than 0; `defaultValue` when it is missing or not a
// whole number.
bool RegReadBool(std::u16string_view name, bool defaultValue);

// Stores a flag as the integer 1 or 0; a store that cannot be written is ignored.
void RegWriteBool(std::u16string_view name, bool flag);
