#include "core/store/NodeBuilders.h"

#include "core/memory/StoreLock.h"
#include "core/store/CJValue.h"
#include "core/store/MemoryPools.h"

namespace {

// Stores member into the node of handle, an object root made first for handle 0.
bool Store(uint32_t& handle, const CJValue& member, bool append) {
  StoreLockGuard lock;
  CMMValPool& store = ValuePool();
  if (handle == 0) store.SetNode(handle, enS::kEmpty, 0, 'o', 0);
  return store.SetMemberIfLive(handle, member, append) >= 0;
}

}  // namespace

CJValue MemberValue(uint32_t key, uint8_t kind) {
  CJValue value;
  value.Init();
  value.SetKey(key);
  value.SetKind(kind);
  return value;
}

bool SetNullMember(uint32_t& handle, uint32_t key, bool append) {
  return Store(handle, MemberValue(key, 0), append);
}

bool SetBoolMember(uint32_t& handle, int32_t flag, uint32_t key, bool append) {
  CJValue member = MemberValue(key, 'b');
  member.SetWord(0, static_cast<uint32_t>(flag) & 0xFF);
  return Store(handle, member, append);
}

bool SetIntMember(uint32_t& handle, int64_t number, uint32_t key, bool append) {
  CJValue member = MemberValue(key, 'i');
  member.SetWord64(number);
  return Store(handle, member, append);
}

bool SetRealMember(uint32_t& handle, double number, uint32_t key, bool append) {
  CJValue member = MemberValue(key, 0);
  CJValue::FromDouble(member, number);
  return Store(handle, member, append);
}

bool SetCurrencyMember(uint32_t& handle, int64_t amount, uint32_t key, bool append) {
  CJValue member = MemberValue(key, 'c');
  member.SetWord64(amount);
  return Store(handle, member, append);
}

bool SetDateMember(uint32_t& handle, const CDateTime& date, uint32_t key, bool append) {
  CJValue member = MemberValue(key, 'd');
  member.SetWord64(date.GetRaw());
  return Store(handle, member, append);
}

bool SetIdMember(uint32_t& handle, uint32_t node, uint32_t key, bool append) {
  CJValue member = MemberValue(key, 'u');
  member.SetWord(0, node);
  return Store(handle, member, append);
}

bool SetAddressMember(uint32_t& handle, const CJPath& path, uint32_t key, uint8_t letter,
                      bool append) {
  CJValue member;
  member.InitAddress(path);
  member.SetKey(key);
  if (letter != 0) member.SetKind(static_cast<uint8_t>(letter | 0x20));
  return Store(handle, member, append);
}

bool SetRemovedMember(uint32_t& handle, uint32_t key) {
  return Store(handle, MemberValue(key, 'g'), false);
}
