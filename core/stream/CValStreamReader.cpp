#include "core/stream/CValStreamReader.h"

#include <cstring>
#include <limits>

#include "core/memory/StoreLock.h"
#include "core/store/MemoryPools.h"
#include "core/store/NameId.h"
#include "core/store/NodeIds.h"
#include "core/store/ValueKinds.h"
#include "core/store/enS.h"
#include "core/stream/ValTypeCode.h"
#include "core/text/CodePage1251.h"

namespace {

// Payload bytes of an OBQ item: node key, parent id, group code.
constexpr int32_t kQualifiedPayload = 21;

}  // namespace

bool CValStreamReader::Begin(const uint8_t* data, size_t size) {
  valid_ = false;
  if (!data || size == 0) return false;
  return ReadHeader(data, data + size);
}

bool CValStreamReader::ReadHeader(const uint8_t* item, const uint8_t* end) {
  valid_ = false;
  item_ = item;
  end_ = end;
  if (!item || (end && item >= end)) return false;
  const size_t available = end ? size_t(end - item) : std::numeric_limits<size_t>::max();
  const uint8_t header = item[0];
  code_ = header & kValCodeMask;
  const uint8_t keyForm = (header & kValKey4) ? kForm4ByteKey : (header & kValKey16) ? kForm16ByteKey : 0;
  const int lengthField = ValLengthFieldSize(code_);
  form_ = static_cast<uint8_t>(keyForm | (lengthField == 0 ? 1 : lengthField));
  const size_t keySize = keyForm == kForm4ByteKey ? 4 : keyForm == kForm16ByteKey ? 16 : 0;
  if (available < 1 + size_t(lengthField) + keySize) return false;
  uint32_t length = 0;
  if (lengthField == 2) {
    uint16_t field = 0;
    std::memcpy(&field, item + 1, 2);
    length = field;
  } else if (lengthField == 4) {
    std::memcpy(&length, item + 1, 4);
  } else {
    length = static_cast<uint32_t>(ValStreamPayloadSize(code_));
  }
  storedLength_ = length;
  const size_t room = available - (1 + size_t(lengthField) + keySize);
  if (length > room) length = static_cast<uint32_t>(room);
  if (length > uint32_t(std::numeric_limits<int32_t>::max())) return false;
  length_ = static_cast<int32_t>(length);
  valid_ = true;
  return true;
}

bool CValStreamReader::Next() {
  if (!valid_ || !end_) return Invalidate(), false;
  const size_t size = StoredSize();
  if (size >= size_t(end_ - item_)) return Invalidate(), false;
  return ReadHeader(item_ + size, end_);
}

bool CValStreamReader::ReadFrame(const uint8_t* part, size_t size) {
  valid_ = false;
  item_ = part;
  end_ = part ? part + size : nullptr;
  if (!part || size == 0) return false;
  const uint8_t header = part[0];
  code_ = header & kValCodeMask;
  const uint8_t keyForm = (header & kValKey4) ? kForm4ByteKey : (header & kValKey16) ? kForm16ByteKey : 0;
  form_ = static_cast<uint8_t>(keyForm | 1);
  const size_t keySize = keyForm == kForm4ByteKey ? 4 : keyForm == kForm16ByteKey ? 16 : 0;
  if (size < 1 + keySize || size - 1 - keySize > size_t(std::numeric_limits<int32_t>::max())) {
    return false;
  }
  storedLength_ = static_cast<uint32_t>(size - 1 - keySize);
  length_ = static_cast<int32_t>(storedLength_);
  valid_ = true;
  return true;
}

int CValStreamReader::LengthFieldSize() const { return (form_ & 2) ? 2 : (form_ & 4) ? 4 : 0; }

int CValStreamReader::HeaderSize() const {
  const int lengthField = LengthFieldSize();
  const int keySize = (form_ & kForm4ByteKey) ? 4 : (form_ & kForm16ByteKey) ? 16 : 0;
  return 1 + lengthField + keySize;
}

size_t CValStreamReader::StoredSize() const { return size_t(HeaderSize()) + storedLength_; }

const uint8_t* CValStreamReader::KeyPtr() const {
  if (!valid_ || (form_ & (kForm4ByteKey | kForm16ByteKey)) == 0) return nullptr;
  return item_ + 1 + LengthFieldSize();
}

const uint8_t* CValStreamReader::PayloadPtr() const {
  return valid_ ? item_ + HeaderSize() : nullptr;
}

const uint8_t* CValStreamReader::Key4Ptr() const {
  return (form_ & kForm4ByteKey) ? KeyPtr() : nullptr;
}

const uint8_t* CValStreamReader::Key16Ptr() const {
  return (form_ & kForm16ByteKey) ? KeyPtr() : nullptr;
}

bool CValStreamReader::ReadKey(uint32_t& key) const {
  key = enS::kEmpty;
  if (!valid_) return false;
  if (const uint8_t* bytes = Key16Ptr()) {
    NodeId id;
    std::memcpy(id.data(), bytes, 16);
    key = enS::FromGuid(id);
  } else if (const uint8_t* bytes4 = Key4Ptr()) {
    std::memcpy(&key, bytes4, 4);
    key = enS::FromWord(key);
  }
  return true;
}

bool CValStreamReader::ReadBytes(void* destination, size_t n) const {
  auto* out = static_cast<uint8_t*>(destination);
  std::memset(out, 0, n);
  if (!valid_) return false;
  const size_t count = std::min(n, size_t(length_));
  if (count > 0) std::memcpy(out, PayloadPtr(), count);
  return true;
}

uint32_t CValStreamReader::ReadU32() const {
  uint32_t value = 0;
  ReadBytes(&value, 4);
  return value;
}

uint64_t CValStreamReader::ReadU64() const {
  uint64_t value = 0;
  ReadBytes(&value, 8);
  return value;
}

int CValStreamReader::ReadQualified(NodeId& ownId, NodeId& parentId, uint32_t& nodeKey) const {
  ownId.fill(0);
  parentId.fill(0);
  nodeKey = enS::kEmpty;
  if (!valid_ || code_ != kValObq || length_ < kQualifiedPayload) return 255;
  const uint8_t* payload = PayloadPtr();
  std::memcpy(&nodeKey, payload, 4);
  std::memcpy(parentId.data(), payload + 4, 16);
  if (const uint8_t* bytes = Key16Ptr()) {
    std::memcpy(ownId.data(), bytes, 16);
  } else if (const uint8_t* bytes4 = Key4Ptr()) {
    uint32_t key = 0;
    std::memcpy(&key, bytes4, 4);
    ownId = MakeNameId(IndexedNodeForId(parentId), key);
  }
  return payload[20];
}

bool CValStreamReader::MatchesNode(const NodeDescription& node) const {
  NodeId ownId, parentId;
  uint32_t nodeKey = 0;
  if (ReadQualified(ownId, parentId, nodeKey) == 255) return false;
  if (!enS::Equal(nodeKey, node.key) || parentId != node.parentId) return false;
  if (Key16Ptr()) return ownId == node.ownId;
  const uint8_t* key4 = Key4Ptr();
  if (!key4) return false;
  uint32_t name = 0, parent = 0;
  uint32_t key = 0;
  std::memcpy(&key, key4, 4);
  return ParseNameId(node.ownId, name, parent) && enS::Equal(name, key);
}

bool CValStreamReader::RewriteType(int code) {
  if (!valid_ || code < 0 || code > 63) return false;
  auto* item = const_cast<uint8_t*>(item_);
  if (code_ == kValObq && (code == kValObj || code == kValDel)) {
    if (length_ < kQualifiedPayload) return false;
    item[HeaderSize() + 20] = static_cast<uint8_t>(code);
    return true;
  }
  if (ValStreamPayloadSize(code) != ValStreamPayloadSize(code_)) return false;
  item[0] = static_cast<uint8_t>((item[0] & (kValKey4 | kValKey16)) | code);
  code_ = static_cast<uint8_t>(code);
  return true;
}

bool CValStreamReader::ReadValue(CJValue& value) const {
  value.Init();
  uint32_t key = enS::kEmpty;
  value.SetKey(key);
  if (!ReadKey(key)) return false;
  value.SetKey(key);
  const uint8_t* payload = PayloadPtr();
  const size_t length = size_t(length_);
  auto readId = [&](NodeId& id) { ReadBytes(id.data(), 16); };
  auto groupNode = [&](uint8_t kind) {
    StoreLockGuard lock;
    uint32_t handle = 0;
    ValuePool().SetNode(handle, key, enS::kEmpty, kind, 0);
    value.SetKind(kind);
    value.SetWord(0, handle);
    return false;
  };
  auto text16 = [&](uint8_t kind) {
    std::u16string text(length / 2, u'\0');
    if (!text.empty()) std::memcpy(text.data(), payload, text.size() * 2);
    value.InitTextKind(kind, text);
    value.SetKey(key);
    return true;
  };
  auto text8 = [&](uint8_t kind) {
    std::u16string text;
    WideFromCp1251(reinterpret_cast<const char*>(payload), std::ptrdiff_t(length), text);
    value.InitTextKind(kind, text);
    value.SetKey(key);
    return true;
  };
  switch (code_) {
    case kValObj: case kValInc:
      return groupNode('o');
    case kValArr:
      return groupNode('v');
    case kValDel:
      return groupNode('x');
    case kValObq: {
      NodeId ownId, parentId;
      uint32_t nodeKey = 0;
      const int group = ReadQualified(ownId, parentId, nodeKey);
      if (group == 255) return false;
      StoreLockGuard lock;
      CMMValPool& store = ValuePool();
      const uint32_t parent = NodeHandleForId(parentId);
      const uint8_t kind = TypeCodeKind(group);
      uint32_t handle = 0;
      if (Key16Ptr()) {
        handle = NodeForIdWith(parent, ownId, nodeKey);
      } else if (const uint8_t* key4 = Key4Ptr()) {
        uint32_t name = 0;
        std::memcpy(&name, key4, 4);
        bool found = false;
        if (enS::IsPackedName(name)) handle = store.CreateNode(parent, nodeKey, name, found);
      }
      if (handle != 0) store.SetNode(handle, nodeKey, handle, kind, parent);
      value.SetKind(kind);
      value.SetWord(0, handle);
      value.SetWord(1, parent);
      return false;
    }
    case kValEnd:
      return false;
    case kValTru: case kValFls:
      value.SetKind('b');
      value.SetWord(0, code_ == kValTru ? 1 : 0);
      return true;
    case kValNil:
      return true;
    case kValRmv:
      value.SetKind('g');
      return true;
    case kValWrp:
      value.SetKind('e');
      return true;
    case kValFl0:
      value.SetKind('l');
      value.SetReal(0.0);
      return true;
    case kValFl4: {
      float real = 0;
      ReadBytes(&real, 4);
      value.SetKind('l');
      value.SetReal(real);
      return true;
    }
    case kValFl8: {
      double real = 0;
      ReadBytes(&real, 8);
      value.SetKind('l');
      value.SetReal(real);
      return true;
    }
    case kValUn0: case kValIn0:
      value.SetKind('i');
      return true;
    case kValUn1: case kValIn1: case kValUn2: case kValIn2: case kValIp4: case kValUn4:
    case kValIn4: case kValUn8: case kValIn8: {
      const size_t size = size_t(ValStreamPayloadSize(code_));
      uint64_t number = 0;
      ReadBytes(&number, size);
      value.SetKind('i');
      value.SetWord64(static_cast<int64_t>(number));
      return true;
    }
    case kValCha: {
      char c = 0;
      ReadBytes(&c, 1);
      std::u16string text;
      WideFromCp1251(&c, 1, text);
      value.InitTextStr(text);
      value.SetKey(key);
      return true;
    }
    case kValChw: {
      char16_t c = 0;
      ReadBytes(&c, 2);
      value.InitTextStr(std::u16string(1, c));
      value.SetKey(key);
      return true;
    }
    case kValSt0:
      value.SetKind('s');
      return true;
    case kValSta: case kValSha:
      return text8('s');
    case kValStw: case kValShw:
      return text16('s');
    case kValFna:
      return text8('f');
    case kValFnw:
      return text16('f');
    case kValIfn: case kValLbl:
      return text16('r');
    case kValCur: case kValDte: {
      value.SetKind(code_ == kValCur ? 'c' : 'd');
      value.SetWord64(static_cast<int64_t>(ReadU64()));
      return true;
    }
    case kValRef: case kValUid: {
      NodeId id;
      readId(id);
      value.SetKind(code_ == kValRef ? 'n' : 'u');
      value.SetWord(0, NodeHandleForId(id));
      return true;
    }
    case kValAdr: {
      if (length < 20) return false;
      NodeId id;
      readId(id);
      uint32_t index = 0;
      std::memcpy(&index, payload + 16, 4);
      value.SetKind('a');
      value.SetWord(0, NodeHandleForId(id));
      value.SetWord(1, index);
      for (int i = 2; i < 6; ++i) value.SetWord(i, enS::kEmpty);
      return true;
    }
    case kValFil: case kValMrm: case kValBin: {
      StoreLockGuard lock;
      value.InitBytes(payload, static_cast<uint32_t>(length));
      value.SetKey(key);
      return true;
    }
    case kValDts: case kValDtw: case kValDtm:
      value.SetKind('d');
      return false;
    case kValIp6: case kValStu: case kValShu:
      return false;
    default:  // ENS, IDN and the unnamed codes
      return true;
  }
}
