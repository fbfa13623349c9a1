/*
 * Reads and writes the members of definition nodes by handle. The typed reads go through
 * DefinitionMember, which copies the value under the store lock, and the typed writes build a
 * value and pass it to SaveDefinitionMember. Empty texts, zero numbers and empty references are
 * not stored.
 */
#include "templates/tables/DefinitionMembers.h"

#include "core/memory/StoreLock.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeOperations.h"
#include "core/store/enS.h"
#include "templates/expressions/ExprValues.h"

CJValue DefinitionMember(uint32_t node, uint32_t key) {
  StoreLockGuard lock;
  // The lock covers both the node lookup and the copy, so the node pointer is not used after it is
  // released.
  stNode* record = ValuePool().NodePtr(node);
  if (record == nullptr) return EmptyValue();
  return *record->value.GetMember(key);
}

bool HasDefinitionMember(uint32_t node, uint32_t key) {
  // A member that is stored but has kind 0 counts as absent.
  return DefinitionMember(node, key).Kind() != 0;
}

std::u16string DefinitionText(uint32_t node, uint32_t key) {
  return DefinitionMember(node, key).GetText();
}

int32_t DefinitionInt(uint32_t node, uint32_t key) { return DefinitionMember(node, key).ToInt(); }

bool DefinitionBool(uint32_t node, uint32_t key) { return DefinitionMember(node, key).ToBool(); }

namespace {

// The key a reference member names: its second word; a key read back from the "@" text form
// comes as an address whose first path key it is.
uint32_t RefKeyOf(const CJValue& member) {
  // An 'a' value with words 0, 0, 0xD1300000 names its key in word 2. Other values, such as the
  // 'n' references that SaveDefinitionRefKey writes, have it in word 1.
  if (member.Kind() == 'a' && member.Word(0) == 0 && member.Word(1) == 0) {
    return enS::FromCode(member.Word(2));
  }
  return enS::FromCode(member.Word(1));
}

}  // namespace

uint32_t DefinitionRefKey(uint32_t node, uint32_t key) {
  return RefKeyOf(DefinitionMember(node, key));
}

std::vector<CJValue> DefinitionMembers(uint32_t node, uint32_t key) {
  StoreLockGuard lock;
  std::vector<CJValue> members;
  int32_t first = 0, end = 0;
  MemberKeyRange(node, key, first, end);
  // `end` is exclusive, so an equal `first` and `end` give an empty list.
  for (int32_t i = first; i < end; ++i) {
    if (const CJValue* member = MemberAtByHandle(node, i)) members.push_back(*member);
  }
  return members;
}

std::vector<uint32_t> DefinitionRefKeys(uint32_t node, uint32_t key) {
  std::vector<uint32_t> keys;
  for (const CJValue& member : DefinitionMembers(node, key)) {
    keys.push_back(RefKeyOf(member));
  }
  return keys;
}

std::vector<uint32_t> DefinitionChildren(uint32_t node, uint32_t key) {
  StoreLockGuard lock;
  CMMValPool& store = ValuePool();
  std::vector<uint32_t> children;
  if (node == 0) return children;
  const ChildSpan span = store.ChildrenByKey(node, key);
  // Handles are copied out under the lock, so the caller can walk the list without holding it.
  for (int32_t i = span.first; i < span.end; ++i) children.push_back(store.ChildAt(i));
  return children;
}

void SaveDefinitionMember(uint32_t node, uint32_t key, CJValue value, bool append) {
  value.SetKey(key);
  SetMemberByHandle(node, value, append);
}

void SaveDefinitionText(uint32_t node, uint32_t key, std::u16string_view text) {
  if (text.empty()) return;
  CJValue value = EmptyValue();
  SetTextValue(value, text);
  SaveDefinitionMember(node, key, value);
}

void SaveDefinitionInt(uint32_t node, uint32_t key, int64_t number) {
  if (number == 0) return;
  CJValue value = EmptyValue();
  SetInt64(value, number);
  SaveDefinitionMember(node, key, value);
}

void SaveDefinitionRefKey(uint32_t node, uint32_t key, uint32_t refKey, bool append) {
  // The top two bits do not count: 0xC0000000 masks to 0 and is skipped, while 0xD1300000 masks to
  // 0x11300000 and is written.
  if ((refKey & 0x3FFFFFFF) == 0) return;
  CJValue value = EmptyValue();
  value.SetKind('n');
  value.SetWord(1, refKey);
  SaveDefinitionMember(node, key, value, append);
}
