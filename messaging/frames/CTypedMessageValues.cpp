// The frames of values and nodes of the value store.
#include <cstring>
#include <string>
#include <vector>

#include "core/memory/StoreLock.h"
#include "core/store/CJPath.h"
#include "core/store/CJValue.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeIds.h"
#include "core/store/enS.h"
#include "core/stream/ValTypeCode.h"
#include "messaging/frames/CTypedMessage.h"

namespace {

// The text of a text value as little-endian UTF-16 bytes.
std::vector<uint8_t> TextBytes(const CJValue& value) {
  StoreLockGuard lock;
  int32_t length = 0;
  const char16_t* units = value.GetTextPtr(length);
  std::vector<uint8_t> bytes;
  if (!units) return bytes;
  bytes.resize(2 * static_cast<size_t>(length));
  for (int32_t i = 0; i < length; ++i) {
    bytes[2 * i] = static_cast<uint8_t>(units[i]);
    bytes[2 * i + 1] = static_cast<uint8_t>(units[i] >> 8);
  }
  return bytes;
}

uint8_t TextCode(uint8_t kind, size_t bytes) {
  if (bytes == 0) return kValSt0;
  if (bytes > 0xFFFF) return kValShw;
  return kind == 'f' ? kValFnw : (kind == 'r' ? kValLbl : kValStw);
}

}  // namespace

int CTypedMessage::AddValue(const CJValue& value, bool withKeys) {
  const uint32_t tag = withKeys ? value.Key() : enS::kEmpty;
  switch (value.Kind()) {
    case 0:
      return AddFrame(kValNil, nullptr, 0, tag);
    case 'a': {
      CJPath path;
      if (!path.FromValue(value) || path.IsEmpty()) return -1;
      uint8_t bytes[20];
      const NodeId id = StoredIdOf(path.handle);
      std::memcpy(bytes, id.data(), 16);
      std::memcpy(bytes + 16, &path.index, 4);
      return AddFrame(kValAdr, bytes, sizeof bytes, tag);
    }
    case 'b':
      return AddFrame(value.Word64() != 0 ? kValTru : kValFls, nullptr, 0, tag);
    case 'c': case 'd': {
      const int64_t word = value.Word64();
      return AddFrame(value.Kind() == 'c' ? kValCur : kValDte, &word, 8, tag);
    }
    case 'f': case 'r': case 's': {
      const std::vector<uint8_t> bytes = TextBytes(value);
      return AddFrame(TextCode(value.Kind(), bytes.size()), bytes.data(), bytes.size(), tag);
    }
    case 'g':
      return AddFrame(kValRmv, nullptr, 0, tag);
    case 'i':
      return AddInteger(value.Word64(), tag);
    case 'l': {
      const double real = value.Real();
      if (real == 0.0) return AddFrame(kValFl0, nullptr, 0, tag);
      return AddFrame(kValFl8, &real, 8, tag);
    }
    case 'n':
      if (value.Word(1) != 0) return AddCode(value.Word(1), tag);
      [[fallthrough]];
    case 'u': {
      const NodeId id = StoredIdOf(value.Word(0));
      return AddFrame(kValUid, id.data(), id.size(), tag);
    }
    case 'x':
      return AddFrame(kValDel, nullptr, 0, tag);
    case 'y': {
      std::vector<uint8_t> bytes;
      {
        StoreLockGuard lock;
        uint32_t length = 0;
        const uint8_t* data = value.GetBytes(length);
        if (data) bytes.assign(data, data + length);
      }
      return AddFrame(kValBin, bytes.data(), bytes.size(), tag);
    }
    default:
      return -1;
  }
}

int CTypedMessage::AddObject(uint32_t handle, bool withKeys) {
  uint8_t kind = 0;
  uint32_t key = enS::kEmpty;
  std::vector<CJValue> members;
  std::vector<uint32_t> children;
  {
    StoreLockGuard lock;
    CMMValPool& store = ValuePool();
    const stNode* node = store.NodePtr(handle);
    if (!node) return -1;
    kind = node->value.Kind();
    key = node->Key();
    if (kind != 'g' && kind != 'x') {
      for (uint32_t i = 0; i < node->memberCount; ++i) {
        members.push_back(*store.MemberAt(*node, static_cast<int32_t>(i)));
      }
      const uint32_t number = node->Number();
      const ChildSpan span = store.ChildRange(number);
      for (int32_t i = span.first; i < span.end; ++i) {
        const uint32_t child = store.ChildAt(i);
        if (child != number) children.push_back(child);
      }
    }
  }
  const uint32_t tag = withKeys ? key : enS::kEmpty;
  if (kind == 'g') return AddFrame(kValRmv, nullptr, 0, tag);
  if (kind == 'x') return AddFrame(kValDel, nullptr, 0, tag);
  if (members.empty() && children.empty()) return -1;
  const int first = AddFrame(kind == 'v' ? kValArr : kValObj, nullptr, 0, tag);
  if (first < 0) return -1;
  for (const CJValue& member : members) AddValue(member, true);
  for (uint32_t child : children) {
    if (!ValuePool().IsNodeEmpty(child)) AddObject(child, true);
  }
  AddFrame(kValEnd, nullptr, 0, tag);
  return first;
}

bool CTypedMessage::GetReference(int index, CJPath& path, uint32_t& tag) const {
  path.Clear();
  FrameView view;
  if (!ReadFrameHeader(index, view)) {
    tag = enS::kEmpty;
    return false;
  }
  if (view.code != kValAdr || view.payload.size() != 20) {
    tag = enS::kEmpty;
    return false;
  }
  NodeId id;
  std::memcpy(id.data(), view.payload.data(), 16);
  path.handle = NodeHandleForId(id);
  std::memcpy(&path.index, view.payload.data() + 16, 4);
  tag = view.tag;
  return true;
}
