#pragma once

#include <cstdint>

class CTypedMessage;
class CValStreamWriter;

// Appends the whole stream of `writer` to `message` as one frame: an MRM item under `key`
// (header 0x3C, 0x7C with a 4-byte key, 0xBC with a node's 16-byte id) followed by the
// stream's bytes. False, nothing added, for an empty stream or a part that cannot be made.
bool AppendToMessage(const CValStreamWriter& writer, CTypedMessage& message, uint32_t key);
