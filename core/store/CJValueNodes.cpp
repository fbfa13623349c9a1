// Node values: the node behind a value of a node kind, its members and its child nodes. The
// store may move its records while it grows, so an operation reads what it needs of the value
// before it changes the store and does not touch the value afterwards.
#include "core/memory/StoreLock.h"
#include "core/store/CJPath.h"
#include "core/store/CJValue.h"
#include "core/store/CMMValPool.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeBuilders.h"
#include "core/store/NodeOperations.h"
#include "core/store/ValueKinds.h"
#include "core/stream/ChangeJournal.h"

namespace {

CMMValPool& Store() { return ValuePool(); }

// The child of parent found or made with kind: the first child under key, or a new one.
CJValue* ChildOfKind(uint32_t parent, uint32_t key, uint8_t kind) {
  CMMValPool& store = Store();
  const ChildSpan span = store.ChildrenByKey(parent, key);
  uint32_t child = span.count > 0 ? store.ChildAt(span.first) : 0;
  if (child != 0) {
    stNode* node = store.NodePtr(child);
    if (node->value.Kind() != 'x') node->value.SetKind(kind);
    return &node->value;
  }
  store.SetNode(child, key, 0, kind, parent);
  stNode* node = store.NodePtr(child);
  return node ? &node->value : nullptr;
}

}  // namespace

void CJValue::EnsureNode() {
  if (!IsNodeKind() || Word(0) != 0) return;
  StoreLockGuard lock;
  uint32_t handle = 0;
  Store().SetNode(handle, Key(), 0, Kind(), Word(1));
  SetWord(0, handle);
}

stNode* CJValue::NodeRecord() const {
  if (!IsNodeKind() || Word(0) == 0) return nullptr;
  return Store().GetNode(Word(0));
}

CJValue* CJValue::ParentValue() const {
  if (!IsNodeKind() || Word(1) == 0) return nullptr;
  return &Store().GetNode(Word(1))->value;
}

int32_t CJValue::ChildCount() const {
  if (!IsNodeKind() || Word(0) == 0) return 0;
  return Store().ChildRange(Word(0)).count;
}

bool CJValue::HasChildren() const { return Kind() != 'x' && ChildCount() > 0; }

int32_t CJValue::SameKeyDepth() const {
  if (!IsNodeKind() || Word(0) == 0) return 0;
  return NodeSameKeyDepth(Word(0));
}

void CJValue::Describe(NodeDescription& description) const {
  description = Store().DescribeNode(IsNodeKind() ? Word(0) : 0);
}

uint32_t CJValue::NewMemberKey() const {
  if (!IsNodeKind() || Word(0) == 0) return 0;
  return UniqueMemberKey(Word(0));
}

void CJValue::SetSecondWord(uint32_t word) {
  const uint8_t kind = Kind();
  const bool node = IsNodeKind();
  if (!node && kind != 'a' && !IsTextKind(kind) && kind != 'y') return;
  if (node && Word(0) != 0) {
    StoreLockGuard lock;
    // The node's own record moves through the child index, which is ordered by parent.
    stNode* record = Store().NodePtr(Word(0));
    if (record) {
      const bool own = &record->value == this;
      Store().SetParent(*record, word);
      if (own) return;
    }
  }
  SetWord(1, word);
}

void CJValue::Delete() {
  if (!IsNodeKind()) return;
  if (Word(0) != 0) {
    StoreLockGuard lock;
    if (stNode* record = Store().NodePtr(Word(0))) {
      uint32_t handle = record->Number();
      Store().SetNode(handle, record->Key(), handle, 'x', record->Parent());
      JournalBeginNode(handle, ChangeJournal());
    }
  }
  SetKind('x');
}

bool CJValue::Remove() {
  if (!IsNodeKind() || Kind() == 'x' || Word(0) == 0) return false;
  StoreLockGuard lock;
  stNode* record = Store().NodePtr(Word(0));
  if (!record) return false;
  uint32_t handle = record->Number();
  Store().SetNode(handle, record->Key(), handle, 'g', record->Parent());
  SetKind('g');
  return true;
}

// --- Members ---

namespace {

// Runs store(handle) on the node of value (made first) under the store lock; false for other
// kinds, a deleted value, or when no node can be made.
template <class Store>
bool IntoNode(CJValue& value, Store store) {
  if (!value.IsNodeKind() || value.Kind() == 'x') return false;
  StoreLockGuard lock;
  value.EnsureNode();
  uint32_t handle = value.Word(0);
  return handle != 0 && store(handle);
}

}  // namespace

bool CJValue::SetText(const char16_t* text, int32_t length, uint32_t key) {
  return IntoNode(*this, [&](uint32_t& handle) {
    return SetNodeText(handle, text ? text : u"", length, key, 0, false);
  });
}

bool CJValue::SetInt(int64_t number, uint32_t key) {
  return IntoNode(*this,
                  [&](uint32_t& handle) { return SetIntMember(handle, number, key, false); });
}

bool CJValue::SetBool(int32_t flag, uint32_t key) {
  return IntoNode(*this, [&](uint32_t& handle) { return SetBoolMember(handle, flag, key, false); });
}

bool CJValue::SetNull(uint32_t key, bool append) {
  return IntoNode(*this, [&](uint32_t& handle) { return SetNullMember(handle, key, append); });
}

bool CJValue::SetReal(double number, uint32_t key, bool append) {
  return IntoNode(*this,
                  [&](uint32_t& handle) { return SetRealMember(handle, number, key, append); });
}

bool CJValue::SetCurrency(int64_t amount, uint32_t key, bool append) {
  return IntoNode(*this,
                  [&](uint32_t& handle) { return SetCurrencyMember(handle, amount, key, append); });
}

bool CJValue::SetByteArray(const void* data, uint32_t length, uint32_t key, bool append) {
  return IntoNode(*this, [&](uint32_t handle) {
    const stNode* node = Store().NodePtr(handle);
    if (!node || node->value.Kind() == 'x') return false;  // no entry made for a blocked member
    CJValue member;
    member.InitBytes(data, length);
    member.SetKey(key);
    return Store().SetMemberIfLive(handle, member, append) >= 0;
  });
}

bool CJValue::SetDate(const CDateTime& date, uint32_t key, bool append) {
  return IntoNode(*this,
                  [&](uint32_t& handle) { return SetDateMember(handle, date, key, append); });
}

bool CJValue::SetUid(uint32_t node, uint32_t key) {
  return IntoNode(*this, [&](uint32_t& handle) { return SetIdMember(handle, node, key, false); });
}

bool CJValue::SetRef(int32_t handleOrKey, uint32_t key, bool append) {
  return IntoNode(*this, [&](uint32_t& handle) {
    if (handleOrKey >= 0) {
      return SetIdMember(handle, static_cast<uint32_t>(handleOrKey) & 0x3FFFFFFF, key, append);
    }
    CJValue member = MemberValue(key, 'n');
    member.SetWord(1, static_cast<uint32_t>(handleOrKey));
    return Store().SetMemberIfLive(handle, member, append) >= 0;
  });
}

bool CJValue::SetPath(const CJPath& path, uint32_t key, uint8_t letter) {
  return IntoNode(
      *this, [&](uint32_t& handle) { return SetAddressMember(handle, path, key, letter, false); });
}

bool CJValue::SetRemoved(uint32_t key) {
  return IntoNode(*this, [&](uint32_t& handle) { return SetRemovedMember(handle, key); });
}

bool CJValue::PutMember(uint32_t key, const CJValue& value) {
  if (!IsNodeKind() || Kind() == 'x') return false;
  CJValue member = value;
  member.SetKey(key);
  StoreLockGuard lock;
  EnsureNode();
  stNode* node = Store().NodePtr(Word(0));
  if (!node || node->value.Kind() == 'x') return false;
  bool found = false;
  const int32_t at = Store().FindMemberIndex(*node, key, found);
  if (found) {
    Store().SetMemberAt(*node, at, member);
    return false;
  }
  return Store().InsertMemberAt(*node, at, &member) >= 0;
}

bool CJValue::PutEmptyOfKind(uint32_t key, const CJValue& other) {
  CJValue empty = MemberValue(key, other.Kind());
  empty.SetWord(1, Word(1));
  return PutMember(key, empty);
}

// --- Child nodes ---

CJValue* CJValue::GetMember(uint32_t key) {
  CMMValPool& store = Store();
  StoreLockGuard lock;
  const uint32_t handle = IsNodeKind() ? Word(0) : 0;
  if (stNode* node = store.NodePtr(handle)) {
    bool found = false;
    const int32_t at = store.FindMemberIndex(*node, key, found);
    if (found) return store.MemberAt(*node, at);
    const int32_t holder = store.FindChild(handle, kEmptyKey, key, found);
    if (found) return &store.NodePtr(store.ChildAt(holder))->value;
    const ChildSpan span = store.ChildrenByKey(handle, key);
    if (span.count > 0) return &store.NodePtr(store.ChildAt(span.first))->value;
  }
  return &store.EmptyNode()->value;
}

CJValue* CJValue::GetObject(uint32_t key) {
  if (!IsNodeKind() || Kind() == 'x') return nullptr;
  StoreLockGuard lock;
  EnsureNode();
  return ChildOfKind(Word(0), key, 'o');
}

CJValue* CJValue::GetArray(uint32_t key) {
  if (!IsNodeKind() || Kind() == 'x') return nullptr;
  StoreLockGuard lock;
  EnsureNode();
  return ChildOfKind(Word(0), key, 'v');
}

uint32_t CJValue::DeleteChild(uint32_t key) {
  if (!IsNodeKind() || Kind() == 'x') return 0;
  StoreLockGuard lock;
  EnsureNode();
  uint32_t parent = Word(0);
  const uint32_t child = Store().FindOrAddChild(parent, key, key, 'x', false);
  if (stNode* node = Store().NodePtr(child)) node->value.SetKind('x');
  return child;
}

uint32_t CJValue::Add(const CJValue& value) {
  // A copy: the value may lie in the store, which can move while this node is made.
  const CJValue added = value;
  const uint32_t key = added.Key();
  if (!IsNodeKind() || Kind() == 'x') return key;
  StoreLockGuard lock;
  EnsureNode();
  if (added.IsNodeKind()) {
    // SetParent refuses this node and its descendants as the new parent.
    if (stNode* node = Store().NodePtr(added.Word(0))) Store().SetParent(*node, Word(0));
    return key;
  }
  Store().SetMemberIfLive(Word(0), added, false);
  return key;
}

void CJValue::SetAddress(const CJPath& path) {
  if (Kind() == 'x') return;
  ChangeType('a');
  SetKind('a');
  SetWord(0, path.handle);
  SetWord(1, path.index);
  for (int i = 0; i < 4; ++i) SetWord(2 + i, path.keys[i]);
}
