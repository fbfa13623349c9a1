#pragma once

#include <cstdint>

#include "core/store/NodeIds.h"

// Character helpers of the "@" text notation: UTF-8 decoding into UTF-16 units and hex digits.

// Decodes one UTF-8 character starting at bytes (before limit) into output (room for 2 units);
// the units written (0, 1 or 2). last is set to the last byte consumed. A stray continuation
// byte and lead bytes F8-FF yield nothing; a sequence cut by a byte that is no continuation
// (or by limit) yields U+FFFD and ends before that byte; a code point above U+FFFF becomes a
// surrogate pair. Never reads at or past limit.
int Utf8DecodeChar(const uint8_t* bytes, const uint8_t* limit, char16_t* output,
                   const uint8_t*& last);

// The low 6 bits of a continuation byte (0x80-0xBF), else 0.
inline uint32_t Utf8ContinuationBits(uint8_t byte) { return (byte & 0xC0) == 0x80 ? byte & 0x3F : 0; }

// 0 … 15 for "0"-"9", "A"-"F", "a"-"f", 255 otherwise.
inline int HexNibble(uint32_t character) { return IdHexValue(character); }

// The 16-bit value of four hex digits, first digit most significant (a non-digit counts 0).
uint16_t Hex4Value(const uint8_t* four);

// The stream type code of a byte run with a type letter (either case); 255 for letters without
// one and for every other character.
int ByteRunTypeCode(uint32_t letter);
