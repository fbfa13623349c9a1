#include "core/store/enS.h"

#include <cstring>

#include "core/memory/StoreLock.h"
#include "core/store/MemoryPools.h"
#include "core/store/NameId.h"
#include "core/store/NodeIds.h"

namespace {

constexpr char kLetters[] = "\0" "01234ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr char kHex[] = "0123456789abcdef";

template <class Next>
uint32_t Pack(Next next) {
  uint32_t key = enS::kEmpty;
  for (int shift = 25; shift >= 0; shift -= 5) {
    const int code = next();
    if (code == 0) break;
    key |= uint32_t(code) << shift;
  }
  return key;
}

// Writes a key's text through put(char); its length.
template <class Put>
int Unpack(uint32_t key, Put put) {
  if (enS::IsPackedName(key)) {
    int length = 0;
    for (int shift = 25; shift >= 0; shift -= 5) {
      const int code = (key >> shift) & 31;
      if (code == 0) break;
      put(kLetters[code]);
      ++length;
    }
    return length;
  }
  NodeId id;
  if (!enS::IsNodeKey(key) || !enS::ToGuid(key, id)) return 0;
  for (uint8_t byte : id) {
    put(kHex[byte >> 4]);
    put(kHex[byte & 15]);
  }
  return 32;
}

}  // namespace

int NameCharCode(uint32_t character) {
  if (character == 0) return 0;
  if (character >= '0' && character <= '9') return 1 + int(character - '0');
  if (character >= 'A' && character <= 'Z') return 6 + int(character - 'A');
  if (character >= 'a' && character <= 'z') return 6 + int(character - 'a');
  return 1;
}

uint32_t enS::FromText(std::u16string_view text) {
  size_t i = 0;
  return Pack([&] { return i < text.size() ? NameCharCode(text[i++]) : 0; });
}

uint32_t enS::FromText(const char16_t* text) {
  if (!text) return kEmpty;
  size_t i = 0;
  return Pack([&] { return NameCharCode(text[i] ? text[i++] : 0); });
}

uint32_t enS::FromTextA(const char* text, int length) {
  if (!text) return kEmpty;
  int i = 0;
  return Pack([&] {
    if (length >= 0 && i >= length) return 0;
    return NameCharCode(static_cast<unsigned char>(text[i] ? text[i++] : 0));
  });
}

std::u16string enS::ToText(uint32_t key) {
  std::u16string text;
  Unpack(key, [&](char c) { text.push_back(static_cast<char16_t>(c)); });
  return text;
}

int enS::ToText8(uint32_t key, char (&buffer)[33]) {
  int at = 0;
  const int length = Unpack(key, [&](char c) { buffer[at++] = c; });
  buffer[length] = 0;
  return length;
}

int enS::NameLength(uint32_t key) {
  if (key < kEmpty) return 0;
  int length = 0;
  for (int shift = 25; shift >= 0 && ((key >> shift) & 31) != 0; shift -= 5) ++length;
  return length;
}

uint32_t enS::FromNode(uint32_t handle) {
  if (handle == 0) return kEmpty;
  return handle < kKeyFormBit ? handle | kKeyFormBit : handle;
}

uint32_t enS::FromHandle(uint32_t handle) {
  return handle == 0 ? 0 : (handle & 0x3FFFFFFF) | kKeyFormBit;
}

uint32_t enS::Next(uint32_t key) { return (key & 0x3FFFFFFF) == 0x3FFFFFFF ? key : key + 1; }

uint32_t enS::FromGuid(const NodeId& id) { return FromHandle(NodeHandleForId(id)); }

bool enS::ToGuid(uint32_t key, NodeId& id) {
  if (!IsNodeKey(key)) {
    id.fill(0);
    return true;
  }
  StoreLockGuard lock;
  const stNode* node = ValuePool().NodePtr(key);
  if (!node) {
    id.fill(0);
    return true;
  }
  if (IsNameId(node->id)) return false;
  id = node->id;
  return true;
}

int enS::FromTextN(uint32_t& key, const char16_t* text, int n) {
  int i = 0;
  key = Pack([&] {
    if (!text || i >= n || text[i] == 0) return 0;
    return NameCharCode(text[i++]);
  });
  return i;
}

int enS::IdSize(uint32_t key) {
  if ((key & 0x3FFFFFFF) == 0) return 0;
  return IsNodeKey(key) ? 16 : 4;
}

void enS::WriteId(uint32_t key, uint8_t* target) {
  if (IsNodeKey(key)) {
    StoreLockGuard lock;
    const stNode* node = ValuePool().NodePtr(key);
    const NodeId id = node ? node->id : NodeId{};
    std::memcpy(target, id.data(), id.size());
    return;
  }
  for (int i = 0; i < 4; ++i) target[i] = static_cast<uint8_t>(key >> (8 * i));
}
