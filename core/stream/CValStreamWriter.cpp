#include "core/stream/CValStreamWriter.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/memory/GrowthStep.h"
#include "core/memory/StoreLock.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeIds.h"
#include "core/store/ValueKinds.h"
#include "core/store/enS.h"
#include "core/stream/CValStreamReader.h"
#include "core/stream/ValTypeCode.h"
#include "core/text/CodePage1251.h"

namespace {

// The code for an explicit kind letter when it carries the same payload as the operation's
// own code; else the own code (another payload under that code would misread what follows).
int CodeFor(uint8_t letter, int own) {
  if (letter == 0) return own;
  const int code = KindTypeCode(KindLower(letter));
  return code != 255 && ValStreamPayloadSize(code) == ValStreamPayloadSize(own) ? code : own;
}

bool IsAscii(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 128; });
}

}  // namespace

void CValStreamWriter::Clear() {
  items_ = {};
  itemCapacity_ = 0;
  groups_.clear();
  chunks_.clear();
  blocks_.clear();
  free_ = capacity_ = chunkBytes_ = 0;
}

uint8_t* CValStreamWriter::Reserve(size_t size) {
  if (free_ < size || chunks_.empty()) {
    const size_t bytes = chunkBytes_ / 16 + (size & ~size_t(0xFFF)) + 4096;
    blocks_.push_back(std::make_unique<uint8_t[]>(bytes));
    chunks_.emplace_back(blocks_.back().get(), 0);
    chunkBytes_ += bytes;
    capacity_ = bytes;
    free_ = bytes;
  }
  stMem& last = chunks_.back();
  uint8_t* at = last.data + last.size;
  last.size += size;
  free_ -= size;
  return at;
}

uint8_t* CValStreamWriter::Write(int code, const void* payload, uint32_t length,
                                 const uint8_t* keyBytes, int keySize) {
  code = ValLongFormFor(code, length);
  const int lengthField = ValLengthFieldSize(code);
  // A u16 length field cannot carry the payload: the item would corrupt what follows.
  if (lengthField == 2 && length >= 0x10000) return nullptr;
  const size_t size = 1 + size_t(lengthField) + size_t(keySize) + length;
  uint8_t* item = Reserve(size);
  uint8_t* p = item;
  *p++ = static_cast<uint8_t>(code | (keySize == 4 ? kValKey4 : keySize == 16 ? kValKey16 : 0));
  if (lengthField == 2) {
    const auto field = static_cast<uint16_t>(length);
    std::memcpy(p, &field, 2);
  } else if (lengthField == 4) {
    std::memcpy(p, &length, 4);
  }
  p += lengthField;
  if (keySize > 0) std::memcpy(p, keyBytes, size_t(keySize));
  p += keySize;
  if (length > 0) {
    if (payload) {
      std::memcpy(p, payload, length);
    } else {
      std::memset(p, 0, length);
    }
  }
  return item;
}

uint8_t* CValStreamWriter::PutItem(int code, const void* payload, uint32_t length, uint32_t key) {
  uint8_t keyBytes[16] = {};
  const int keySize = enS::IdSize(key);
  if (keySize > 0) enS::WriteId(key, keyBytes);
  return Write(code, payload, length, keyBytes, keySize);
}

void CValStreamWriter::AddItem(uint8_t* item) {
  if (items_.size() >= itemCapacity_) {
    itemCapacity_ = items_.size() + GrowthStep(items_.size());
    if (itemCapacity_ > items_.capacity()) {
      items_.reserve(std::max(itemCapacity_, 2 * items_.capacity()));
    }
  }
  items_.push_back(item);
}

bool CValStreamWriter::Put(int code, const void* payload, uint32_t length, uint32_t key) {
  uint8_t* item = PutItem(code, payload, length, key);
  if (!item) return false;
  AddItem(item);
  return true;
}

bool CValStreamWriter::PutEmpty(int code, uint32_t key) { return Put(code, nullptr, 0, key); }

bool CValStreamWriter::PutBool(bool value, uint32_t key) {
  return PutEmpty(value ? kValTru : kValFls, key);
}

bool CValStreamWriter::PutInt(int64_t value, uint32_t key) {
  const int code = IntStreamCode(value);
  return Put(code, &value, uint32_t(ValStreamPayloadSize(code)), key);
}

bool CValStreamWriter::PutReal(double value, uint32_t key) {
  if (value == 0.0) return PutEmpty(kValFl0, key);
  return Put(kValFl8, &value, 8, key);
}

bool CValStreamWriter::PutCurrency(int64_t amount, uint32_t key) {
  return Put(kValCur, &amount, 8, key);
}

bool CValStreamWriter::PutDate(const CDateTime& date, uint32_t key) {
  const int64_t raw = date.GetRaw();
  return Put(kValDte, &raw, 8, key);
}

bool CValStreamWriter::PutUid(const NodeId& id, uint32_t key) {
  return Put(kValUid, id.data(), 16, key);
}

bool CValStreamWriter::PutAddress(uint32_t handle, uint32_t index, uint32_t key,
                                  uint8_t letter) {
  uint8_t payload[20];
  const NodeId id = StoredIdOf(handle);
  std::memcpy(payload, id.data(), 16);
  std::memcpy(payload + 16, &index, 4);
  return Put(CodeFor(letter, kValAdr), payload, 20, key);
}

bool CValStreamWriter::PutKeyRef(uint32_t keyValue, uint32_t key) {
  return Put(kValEns, &keyValue, 4, key);
}

bool CValStreamWriter::PutIdn(uint32_t handle) { return Put(kValIdn, &handle, 4, 0); }

bool CValStreamWriter::PutText(std::u16string_view text, uint32_t key, uint8_t letter) {
  const uint8_t kind = letter ? KindLower(letter) : 's';
  if (kind == 'r') return PutLabel(text.data(), uint32_t(text.size()), key);
  if (text.empty()) return PutEmpty(kValSt0, key);
  const bool fileName = kind == 'f';
  if (IsAscii(text)) {
    const std::string bytes(text.begin(), text.end());
    return Put(fileName ? kValFna : kValSta, bytes.data(), uint32_t(bytes.size()), key);
  }
  return Put(fileName ? kValFnw : kValStw, text.data(), uint32_t(text.size() * 2), key);
}

bool CValStreamWriter::PutText8(const char* text, uint32_t length, uint32_t key,
                                uint8_t letter) {
  const uint8_t kind = letter ? KindLower(letter) : 's';
  if (kind == 'r') {
    // Labels are UTF-16 only.
    std::u16string wide;
    WideFromCp1251(text, std::ptrdiff_t(text ? length : 0), wide);
    return PutLabel(wide.data(), uint32_t(wide.size()), key);
  }
  if (!text || length == 0) return PutEmpty(kValSt0, key);
  return Put(kind == 'f' ? kValFna : kValSta, text, length, key);
}

bool CValStreamWriter::PutLabel(const char16_t* text, uint32_t length, uint32_t key) {
  if (uint64_t(length) * 2 >= 0x10000) return false;
  return Put(kValLbl, text, length * 2, key);
}

bool CValStreamWriter::PutDeleteMarker(uint32_t value, uint32_t key) {
  return Put(kValDel, &value, 4, key);
}

bool CValStreamWriter::PutValue(const CJValue& value) {
  const uint32_t key = value.Key();
  switch (value.Kind()) {
    case 0:
      return PutEmpty(kValNil, key);
    case 'a':
      return PutAddress(value.Word(0), value.Word(1), key);
    case 'b':
      return PutBool(value.Word(0) != 0 || value.Word(1) != 0, key);
    case 'c':
      return PutCurrency(value.Word64(), key);
    case 'd':
      return PutDate(CDateTime(value.Word64()), key);
    case 'f': case 'r': case 's': {
      std::u16string text;
      {
        StoreLockGuard lock;
        int32_t length = 0;
        const char16_t* units = value.GetTextPtr(length);
        if (units) text.assign(units, size_t(length));
      }
      return PutText(text, key, value.Kind());
    }
    case 'g':
      return PutEmpty(kValRmv, key);
    case 'i':
      return PutInt(value.Word64(), key);
    case 'l':
      return PutReal(value.Real(), key);
    case 'n':
      if (value.Word(1) != 0) return PutKeyRef(value.Word(1), key);
      return PutUidOf(value.Word(0), kValRef, key);
    case 'u':
      return PutUidOf(value.Word(0), kValUid, key);
    case 'o':
      return BeginGroup(key, kValObj) >= 0;
    case 'v':
      return BeginGroup(key, kValArr) >= 0;
    case 'w':
      return BeginGroup(key, kValInc) >= 0;
    case 'x':
      return PutDeleteMarker(0, key);
    case 'y': {
      StoreLockGuard lock;
      uint32_t length = 0;
      const uint8_t* bytes = value.GetBytes(length);
      // The bytes are copied before the chunk grows: they live in the store, not here.
      const std::vector<uint8_t> copy(bytes, bytes + (bytes ? length : 0));
      return Put(kValBin, copy.data(), uint32_t(copy.size()), key);
    }
    default:
      return false;
  }
}

bool CValStreamWriter::PutUidOf(uint32_t handle, int code, uint32_t key) {
  const NodeId id = StoredIdOf(handle);
  return Put(code, id.data(), 16, key);
}

CValStreamWriter::Group CValStreamWriter::GroupFor(uint32_t key, int code, int32_t item) {
  Group group;
  group.code = static_cast<uint8_t>(code);
  group.item = item;
  const int keySize = enS::IdSize(key);
  if (keySize == 16) {
    group.keyForm = 16;
    enS::WriteId(key, group.id.data());
  } else if (keySize == 4) {
    group.keyForm = 8;
    group.key = key;
  }
  return group;
}

int32_t CValStreamWriter::BeginGroup(uint32_t key, int code, uint32_t value) {
  if (!Put(code, &value, 4, key)) return -1;
  groups_.push_back(GroupFor(key, code, ItemCount() - 1));
  return ItemCount() - 1;
}

int32_t CValStreamWriter::BeginIdGroup(const NodeId& id, int code, uint32_t value) {
  uint8_t* item = Write(code, &value, 4, id.data(), 16);
  if (!item) return -1;
  AddItem(item);
  Group group;
  group.code = static_cast<uint8_t>(code);
  group.keyForm = 16;
  group.id = id;
  group.item = ItemCount() - 1;
  groups_.push_back(group);
  return group.item;
}

int32_t CValStreamWriter::BeginQualifiedGroup(const NodeId& ownId, int code, uint32_t nodeKey,
                                              const NodeId& parentId) {
  uint8_t payload[21];
  std::memcpy(payload, &nodeKey, 4);
  std::memcpy(payload + 4, parentId.data(), 16);
  payload[20] = static_cast<uint8_t>(code);
  uint8_t* item = Write(kValObq, payload, 21, ownId.data(), 16);
  if (!item) return -1;
  AddItem(item);
  Group group;
  group.code = kValObq;
  group.keyForm = 16;
  group.id = ownId;
  group.item = ItemCount() - 1;
  groups_.push_back(group);
  return group.item;
}

int32_t CValStreamWriter::EndGroup() {
  if (groups_.empty()) return -1;
  const Group group = groups_.back();
  groups_.pop_back();
  uint8_t* item = nullptr;
  if (group.keyForm == 16) {
    item = Write(kValEnd, nullptr, 0, group.id.data(), 16);
  } else {
    item = PutItem(kValEnd, nullptr, 0, group.keyForm == 8 ? enS::FromCode(group.key) : 0);
  }
  AddItem(item);
  return ItemCount() - 1;
}

void CValStreamWriter::CloseInnerGroups() {
  while (groups_.size() > 1) EndGroup();
}

bool CValStreamWriter::DeleteGroup() {
  if (groups_.empty()) return false;
  const int32_t header = groups_.back().item;
  CValStreamReader reader;
  if (!ItemAt(header, reader)) return false;
  const int code = reader.Code();
  if (code < kValObj || code > kValInc || code == kValWrp) return false;
  if (!reader.RewriteType(kValDel)) return false;
  items_.resize(size_t(header) + 1);
  return true;
}

bool CValStreamWriter::CurrentGroupItem(CValStreamReader& reader) const {
  if (groups_.empty()) return false;
  return ItemAt(groups_.back().item, reader);
}

bool CValStreamWriter::BeginNodeGroup(const NodeDescription& node, uint8_t kind) {
  const int code = kind == 'x' ? kValDel : kind == 'v' ? kValArr : kValObj;
  if (ItemCount() < 2) return false;
  CValStreamReader reader;
  if (groups_.empty()) {
    // The closed wrapper is opened again.
    if (!ItemAt(ItemCount() - 1, reader) || reader.Code() != kValWrp) return false;
    Group wrapper;
    wrapper.code = kValWrp;
    wrapper.item = ItemCount() - 1;
    if (const uint8_t* id = reader.Key16Ptr()) {
      wrapper.keyForm = 16;
      std::memcpy(wrapper.id.data(), id, 16);
    } else if (const uint8_t* key = reader.Key4Ptr()) {
      wrapper.keyForm = 8;
      std::memcpy(&wrapper.key, key, 4);
    }
    groups_.push_back(wrapper);
    items_.pop_back();
  } else if (groups_.size() > 1) {
    const Group& outer = groups_.front();
    if (outer.code != kValWrp) return false;
    if (outer.keyForm == 16 && outer.id == node.ownId) return true;
    return BeginQualifiedGroup(node.ownId, code, node.key, node.parentId) >= 0;
  }
  // One open group: an earlier group of this node is taken up again.
  for (int32_t i = ItemCount() - 1; i >= 0; --i) {
    if (!ItemAt(i, reader) || reader.Code() != kValObq) continue;
    if (!reader.MatchesNode(node)) break;
    if (ItemAt(ItemCount() - 1, reader) && reader.Code() == kValEnd) {
      items_.pop_back();
      Group group;
      group.code = static_cast<uint8_t>(code);
      group.keyForm = 16;
      group.id = node.ownId;
      group.item = i;
      groups_.push_back(group);
    }
    return true;
  }
  return BeginQualifiedGroup(node.ownId, code, node.key, node.parentId) >= 0;
}

uint8_t* CValStreamWriter::PopItem() {
  if (items_.empty()) return nullptr;
  uint8_t* item = items_.back();
  items_.pop_back();
  return item;
}

bool CValStreamWriter::ItemAt(int32_t n, CValStreamReader& reader) const {
  reader.Invalidate();
  if (n < 0 || n >= ItemCount() || !items_[size_t(n)]) return false;
  return reader.ReadHeader(items_[size_t(n)], nullptr);
}

void CValStreamWriter::SetItemCount(int32_t n) { items_.resize(size_t(std::max(n, 0)), nullptr); }

std::vector<uint8_t> CValStreamWriter::JoinChunks() const {
  std::vector<uint8_t> bytes;
  for (const stMem& chunk : chunks_) bytes.insert(bytes.end(), chunk.data, chunk.data + chunk.size);
  return bytes;
}

size_t CValStreamWriter::FrameSize(uint32_t key) const {
  size_t length = 0;
  for (const stMem& chunk : chunks_) length += chunk.size;
  return length == 0 ? 0 : 1 + size_t(enS::IdSize(key)) + length;
}

bool CValStreamWriter::FillFrame(uint32_t key, uint8_t* buffer, size_t size) const {
  const size_t frame = FrameSize(key);
  if (frame == 0 || size != frame || !buffer) return false;
  const int keySize = enS::IdSize(key);
  uint8_t* p = buffer;
  *p++ = static_cast<uint8_t>(kValMrm | (keySize == 4 ? kValKey4 : keySize == 16 ? kValKey16 : 0));
  if (keySize > 0) enS::WriteId(key, p);
  p += keySize;
  for (const stMem& chunk : chunks_) {
    std::memcpy(p, chunk.data, chunk.size);
    p += chunk.size;
  }
  return true;
}
