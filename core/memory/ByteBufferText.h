#pragma once

#include <cstdint>
#include <span>

class ByteBuffer;

// Text output of the value-tree writers, straight into a ByteBuffer.

// 2 x level blanks, at most 256; nothing for level <= 0.
void PutIndent(ByteBuffer& buffer, int level);

// What follows a member name: ": " when pretty, ":" when compact; for the kinds 'f', 'r' and
// 'w' always ":" and that letter.
void PutNameSeparator(ByteBuffer& buffer, char kind, bool pretty);

// True for the file-name kinds 'f', 'r' and 'w'.
bool IsFileKind(char kind);

// The kind written for a value kind: 's' for 'f', 'r' and 'w', the letter itself otherwise.
char TextKind(char kind);

// '%' for dialect 100, '&' for any other, then the 16 bytes in stored order as 32 lower-case
// hex digits, high nibble first.
void PutHexId(ByteBuffer& buffer, std::span<const uint8_t, 16> id, int dialect);

// The value in lower-case hex without leading zeros; nothing at all for 0.
void PutHex64(ByteBuffer& buffer, uint64_t value);
