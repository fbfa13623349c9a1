#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Stored items: a typed frame with a length field, as files and the message log hold them
// (header, 0/2/4-byte payload length, tag, payload; integers little-endian), the items of the
// binary value stream.
namespace stored_item {

// Writes the enS::IdSize(key) tag bytes of key at out; their count.
int WriteTag(uint8_t* out, uint32_t key);

// Bytes of the item of `code` (in its long form when the payload needs it), `tag` and
// `length` payload bytes.
size_t ItemSize(uint8_t code, uint32_t tag, size_t length);

// Writes that item at `out` (ItemSize bytes).
void Write(uint8_t* out, uint8_t code, uint32_t tag, const void* data, size_t length);

// The size of the whole item at the start of `bytes`; 0 when it does not fit in them.
size_t SizeAt(std::span<const uint8_t> bytes);

// The items that lie wholly in `bytes`, one after another from the start.
int Count(std::span<const uint8_t> bytes);

}  // namespace stored_item
