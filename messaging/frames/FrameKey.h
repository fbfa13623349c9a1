#pragma once

#include <cstdint>

#include "messaging/frames/Guid.h"

// Name keys as frame tags: a 32-bit key word whose top bits tell its form (bit 31 set: a
// packed name, 0xC0000000 the empty one; bit 30 alone: a node of the value store; both clear:
// a plain number).
namespace frame_key {

inline constexpr uint32_t kEmpty = 0xC0000000u;  // the empty name: no tag on the wire
inline constexpr uint32_t kMaskBit30 = 0xBFFFFFFFu;  // clears bit 30 for comparisons

// True for the key of a value-store node (bit 30 set, bit 31 clear).
constexpr bool IsNodeKey(uint32_t key) { return (key & 0xC0000000u) == 0x40000000u; }

// Tag bytes of `key`: 0 when its low 30 bits are 0, 16 for a node key, else 4.
constexpr int IdSize(uint32_t key) {
  if ((key & 0x3FFFFFFFu) == 0) return 0;
  return IsNodeKey(key) ? 16 : 4;
}

// A received 4-byte tag as a key: either top bit set stays, 0 is the empty name, any other
// value becomes a node key (bit 30 set).
constexpr uint32_t FromReceived(uint32_t word) {
  if ((word & 0xC0000000u) != 0) return word;
  return word == 0 ? kEmpty : (word | 0x40000000u);
}

// True when `a` and `b` are the same key with bit 30 cleared on both.
constexpr bool SameMasked(uint32_t a, uint32_t b) { return (a & kMaskBit30) == (b & kMaskBit30); }

// Writes the IdSize(key) tag bytes of `key` at `out` (4 little-endian bytes, or the node's
// 16-byte id through the installed resolver, zeros without one); returns their count.
int WriteTag(uint8_t* out, uint32_t key);

}  // namespace frame_key

// Turns node keys into node ids and back. The value store installs it; without one, node
// keys write 16 zero bytes and received 16-byte tags read as the empty key.
class NodeKeyResolver {
 public:
  virtual ~NodeKeyResolver() = default;
  // The 16-byte id of the node behind `key`; zeros when there is none.
  virtual Guid IdOfKey(uint32_t key) = 0;
  // The key of the node with `id`, made when missing.
  virtual uint32_t KeyOfId(const Guid& id) = 0;
};

// Installs `resolver` for the whole process (nullptr: none); returns the previous one.
NodeKeyResolver* SetNodeKeyResolver(NodeKeyResolver* resolver);
// The installed resolver, nullptr when none.
NodeKeyResolver* CurrentNodeKeyResolver();
