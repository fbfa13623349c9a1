#include "core/store/NameId.h"

#include <cstring>

NodeId MakeNameId(uint32_t parent, uint32_t name) {
  NodeId id{};
  const uint32_t key = name | 0xC0000000;
  std::memcpy(id.data(), &key, 4);
  SetNameIdParent(id, parent);
  id[8] = 'E';
  id[9] = 'N';
  id[10] = 'S';
  return id;
}

void SetNameIdParent(NodeId& id, uint32_t parent) {
  id[4] = static_cast<uint8_t>(parent >> 16);
  id[5] = static_cast<uint8_t>(parent >> 24);
  id[6] = static_cast<uint8_t>(parent);
  id[7] = static_cast<uint8_t>(parent >> 8);
}

bool IsNameId(const NodeId& id) {
  static constexpr uint8_t kTail[8] = {'E', 'N', 'S', 0, 0, 0, 0, 0};
  return std::memcmp(id.data() + 8, kTail, 8) == 0;
}

bool ParseNameId(const NodeId& id, uint32_t& name, uint32_t& parent) {
  if (!IsNameId(id)) return false;
  uint32_t key = 0;
  std::memcpy(&key, id.data(), 4);
  if ((key & 0xC0000000) != 0xC0000000) return false;  // no packed name: not made here
  name = key;
  parent = uint32_t(id[4]) << 16 | uint32_t(id[5]) << 24 | id[6] | uint32_t(id[7]) << 8;
  return true;
}

bool NodeIdIsReal(const NodeId& id) {
  uint32_t third, fourth;
  std::memcpy(&third, id.data() + 8, 4);
  std::memcpy(&fourth, id.data() + 12, 4);
  return (third & ~0x00574E47u) != 0 || fourth != 0;
}
