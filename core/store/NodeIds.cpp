#include "core/store/NodeIds.h"

#include <cstring>

#include "core/memory/StoreLock.h"
#include "core/store/MemoryPools.h"
#include "core/store/NameId.h"
#include "platform/IdMaker.h"
#include "platform/IdText.h"

void NewGuid(NodeId& id) {
  if (!platform::NewTimeBasedId(id)) id = platform::NewRandomId();
}

uint32_t NewNodeHandle() {
  NodeId id;
  NewGuid(id);
  return NodeHandleForId(id);
}

uint32_t NodeHandleForId(const NodeId& id) { return ValuePool().NodeForId(0, 0, id); }

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

}  // namespace

uint32_t NodeForIdWith(uint32_t parent, const NodeId& id, uint32_t key) {
  return ValuePool().NodeForId(parent, key, id);
}

NodeId IdFromInt64(uint64_t n) {
  NodeId id{};
  const uint32_t data1 = static_cast<uint32_t>(n >> 32);
  const uint16_t data2 = static_cast<uint16_t>(n >> 16);
  const uint16_t data3 = static_cast<uint16_t>(n);
  for (int i = 0; i < 4; ++i) id[i] = static_cast<uint8_t>(data1 >> (8 * i));
  id[4] = static_cast<uint8_t>(data2);
  id[5] = static_cast<uint8_t>(data2 >> 8);
  id[6] = static_cast<uint8_t>(data3);
  id[7] = static_cast<uint8_t>(data3 >> 8);
  return id;
}

uint32_t NodeHandleForIdBytes(const uint8_t* bytes, int n) {
  if (!bytes || n <= 0) return 0;
  NodeId id{};
  if (n >= 16) {
    std::memcpy(id.data(), bytes, 16);
  } else if (n <= 8) {
    uint64_t number = 0;
    for (int i = 0; i < n; ++i) number |= uint64_t(bytes[i]) << (8 * i);
    id = IdFromInt64(number);
  }
  return NodeHandleForId(id);
}

int IdHexValue(uint32_t c) {
  if (c >= '0' && c <= '9') return int(c - '0');
  if (c >= 'a' && c <= 'f') return int(c - 'a') + 10;
  if (c >= 'A' && c <= 'F') return int(c - 'A') + 10;
  return 255;
}

uint32_t NodeHandleForIdText(std::u16string_view text) {
  if (text.empty()) return 0;
  const std::u16string_view head = text.substr(0, 32);
  NodeId id{};
  if (head.find(u'-') != std::u16string_view::npos) {
    if (!platform::IdFromDashedText(text, id)) return 0;
    return NodeHandleForId(id);
  }
  for (size_t i = 0; i < head.size(); ++i) {
    const int digit = IdHexValue(head[i]);
    if (digit != 255) id[i / 2] = static_cast<uint8_t>(id[i / 2] << 4 | digit);
  }
  return NodeHandleForId(id);
}

bool NodeIdOf(uint32_t handle, NodeId& id) {
  StoreLockGuard lock;
  const stNode* node = ValuePool().NodePtr(handle);
  if (!node || IsNameId(node->id)) return false;
  id = node->id;
  return true;
}

NodeId StoredIdOf(uint32_t handle) {
  NodeId id{};
  StoreLockGuard lock;
  if (const stNode* node = ValuePool().NodePtr(handle)) id = node->id;
  return id;
}

void IdToText(bool dashed, const NodeId& id, std::u16string& text) {
  if (dashed) {
    text = platform::IdToDashedText(id);
    return;
  }
  std::string hex;
  IdToHexA(id, hex);
  text.assign(hex.begin(), hex.end());
}

void IdText(uint32_t handle, std::u16string& text, bool dashed) {
  NodeId id;
  text.clear();
  if (NodeIdOf(handle, id)) IdToText(dashed, id, text);
}

void IdToHexA(const NodeId& id, std::string& text) {
  text.clear();
  for (uint8_t byte : id) {
    text.push_back(kHexDigits[byte >> 4]);
    text.push_back(kHexDigits[byte & 15]);
  }
}

void IdTextBuf(uint32_t handle, char* buffer) {
  std::string text;
  IdTextA(handle, text);
  if (text.empty()) {
    buffer[0] = 0;
  } else {
    std::memcpy(buffer, text.data(), text.size());
  }
}

void IdTextA(uint32_t handle, std::string& text) {
  NodeId id;
  text.clear();
  if (NodeIdOf(handle, id)) IdToHexA(id, text);
}

void NilGuid(NodeId& id) { id.fill(0); }

stNode* NodeRecord(uint32_t handle) { return ValuePool().GetNode(handle); }

stNode* RootNodeRecord() {
  CMMValPool& store = ValuePool();
  return store.GetNode(store.RootNode());
}

uint32_t NodeForIdUnder(const NodeId& top, const NodeId& id, uint32_t key) {
  StoreLockGuard lock;
  const uint32_t parent = NodeHandleForId(top);
  return ValuePool().NodeForId(parent, key, id);
}

uint32_t IndexedNodeForId(const NodeId& id) {
  StoreLockGuard lock;
  CMMValPool& store = ValuePool();
  bool found = false;
  const int32_t at = store.FindIdPos(id, found);
  return found ? *store.IdIndex().At(at) : 0;
}
