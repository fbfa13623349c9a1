#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// Conversions between UTF-16 and code page 1251 by a fixed table, independent of any locale.
// Bytes 0x00-0x7F are the same code points; 0x80-0xFF follow the Windows-1251 table, with the
// unassigned byte 0x98 kept as U+0098 so that every byte converts back to itself.

// Replaces `out` with the UTF-16 form of `length` bytes (-1: up to the NUL).
// A null `bytes` gives an empty text.
void WideFromCp1251(const char* bytes, std::ptrdiff_t length, std::u16string& out);

// Replaces `out` with the UTF-16 form of `text`.
void WideFromCp1251String(std::string_view text, std::u16string& out);

// The UTF-16 form of `text`.
std::u16string FromCp1251(std::string_view text);

// Writes the UTF-16 form of `text` into `room`, as far as it goes, and returns that part of
// `room`; nothing is allocated.
std::u16string_view WideFromCp1251Into(std::string_view text, std::span<char16_t> room);

// The UTF-16 form of `length` bytes (-1: up to the NUL); a null `bytes` gives an empty text.
std::u16string WideFromCp1251Text(const char* bytes, std::ptrdiff_t length);

// The code page 1251 byte of one UTF-16 unit; a unit without one becomes a blank (0x20).
unsigned char Cp1251FromWideChar(char16_t unit);

// True when every unit of `text` has a code page 1251 byte.
bool FitsCp1251(std::u16string_view text);

// Replaces `out` with the code page 1251 form of `length` units (-1: up to the NUL).
// A null `text` gives an empty text.
void Cp1251FromWide(const char16_t* text, std::ptrdiff_t length, std::string& out);

// Replaces `out` with the code page 1251 form of `text`.
void Cp1251FromWideString(std::u16string_view text, std::string& out);

// The code page 1251 form of `text`.
std::string ToCp1251(std::u16string_view text);

// The code page 1251 form of `length` units (-1: up to the NUL); a null `text` gives "".
std::string WideToCp1251Text(const char16_t* text, std::ptrdiff_t length);
