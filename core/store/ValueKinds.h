#pragma once

#include <cstdint>
#include <string_view>

// The kind letters of typed values, their names and the stream's type codes.

// Node kinds: 0, 'g' removed, 'o' object, 'v' array, 'w' include, 'x' deleted.
bool IsNodeKind(uint8_t kind);
// The node kinds without 0.
bool IsNodeKindSet(uint8_t kind);
// Text kinds: 'f', 'r', 's'.
bool IsTextKind(uint8_t kind);
// Reference kinds: 'a', 'n', 'u'.
bool IsReferenceKind(uint8_t kind);
// The kind letter of a name ("str" -> 's'), compared without case; 0 for any other text.
uint8_t KindFromName(std::u16string_view name);
// The kind's name ("str" for 's'), empty for letters without one.
std::u16string_view KindName(uint8_t kind);
// The letter with bit 0x20 set.
uint8_t KindLower(uint8_t kind);
// The kind of a stream type code (0 … 63; 'e' for codes without a kind of their own).
uint8_t TypeCodeKind(int code);
// The same where wrappers, includes, labels and file names read as plain objects and texts.
uint8_t TypeCodePlainKind(int code);
// The type code a kind is written with; 255 for letters without one ('b' included).
int KindTypeCode(uint8_t kind);
