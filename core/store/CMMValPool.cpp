#include "core/store/CMMValPool.h"

#include <cassert>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "core/memory/StoreLock.h"
#include "core/store/NameId.h"
#include "core/store/NodeIds.h"

namespace {

constexpr uint32_t kEmptyKey = enS::kEmpty;

bool IsNullId(const NodeId& id) {
  for (uint8_t byte : id) {
    if (byte != 0) return false;
  }
  return true;
}

int CompareWords(uint32_t a, uint32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// A member order that never answers "equal": searches with it give the first member whose key
// is not below the key.
int BelowOrAt(uint32_t key, const CJValue& member) {
  return enS::Compare(key, member.Key()) <= 0 ? -1 : 1;
}

int MemberOrder(uint32_t key, const CJValue& member) { return enS::Compare(key, member.Key()); }

int KeyOrder(uint32_t key, const enS& element) { return enS::Compare(key, element.Value()); }

}  // namespace

// A child-index search key: parent, key with bit 30 cleared, id.
struct CMMValPool::ChildKey {
  uint32_t parent;
  uint32_t key;
  const NodeId* id;  // none: before every id
  bool anyKey;       // the key matches any key of the parent

  // What the node's own entry holds: its parent, its own key (even one that reads as any key)
  // and its id.
  static ChildKey Of(const stNode& record) {
    return ChildKey{record.Parent() & kNumberMask, record.Key() & ~enS::kKeyFormBit, &record.id,
                    false};
  }
};

const NodeId CMMValPool::kNullNodeId = {0, 0, 0, 0, 0, 0, 0, 0, 'D', 'U', 'M', 'M', 'Y', 0, 0, 0};

CMMValPool::CMMValPool() : members_(EmptyValue()), keys_(enS(enS::kEmpty)) {
  StoreLockGuard lock;
  MakeNullNode();
}

void CMMValPool::ResetAll() {
  StoreLockGuard lock;
  if (released_) return;
  idIndex_.Free();
  FreeChildIndex();
  NodeTableFree(nodes_);
  members_.Reset();
  keys_.Reset();
  MakeNullNode();
  root_ = 0;
}

void CMMValPool::Release() {
  StoreLockGuard lock;
  released_ = true;
  keys_.Release();
  members_.Release();
  FreeChildIndex();
  idIndex_.Free();
  NodeTableFree(nodes_);
  root_ = 0;
}

void CMMValPool::MakeNullNode() { NodeForId(0, 0, kNullNodeId); }

// --- Node records ---

stNode* CMMValPool::EmptyNode() {
  StoreLockGuard lock;
  if (nodes_.Count() == 0 && !released_) MakeNullNode();
  std::memset(&empty_, 0, sizeof empty_);
  empty_.id = kNullNodeId;
  empty_.value = EmptyValue();
  return &empty_;
}

stNode* CMMValPool::NodePtr(uint32_t handle) {
  const uint32_t number = handle & kNumberMask;
  if (number == 0) return nullptr;
  StoreLockGuard lock;
  return Record(number);
}

stNode* CMMValPool::GetNode(uint32_t handle) {
  StoreLockGuard lock;
  stNode* node = NodePtr(handle);
  return node ? node : EmptyNode();
}

NodeDescription CMMValPool::DescribeNode(uint32_t handle) {
  StoreLockGuard lock;
  NodeDescription description;
  const stNode* node = NodePtr(handle);
  if (!node) return description;
  description.ownId = node->id;
  if (IsNameId(node->id)) SetNameIdParent(description.ownId, 0);
  if (const stNode* parent = NodePtr(node->Parent())) description.parentId = parent->id;
  description.key = node->Key();
  return description;
}

// --- Id index ---

int32_t CMMValPool::FindIdPos(const NodeId& id, bool& found) {
  StoreLockGuard lock;
  return idIndex_.FindWith(id, found, [this](const NodeId& key, uint32_t element) {
    return CompareNodeIds(key, Record(element)->id);
  });
}

uint32_t CMMValPool::NodeForId(uint32_t parent, uint32_t key, const NodeId& id) {
  // Placeholder ids belong to name-keyed nodes, which the id index never holds.
  if (IsNullId(id) || IsNameId(id)) return 0;
  StoreLockGuard lock;
  if (released_) return 0;
  parent &= kNumberMask;
  bool found = false;
  const int32_t at = FindIdPos(id, found);
  if (found) {
    const uint32_t number = *idIndex_.At(at);
    if (number == 0) return 0;  // the null node's id: it hangs nowhere
    stNode& node = *Record(number);
    const uint32_t newKey = (key & kNumberMask) != 0 ? key : node.Key();
    const uint32_t newParent = parent != 0 ? parent : node.Parent();
    if (newKey != node.Key() || newParent != node.Parent()) Rekey(node, newParent, newKey, false);
    return number;
  }
  stNode node;
  std::memset(&node, 0, sizeof node);
  node.id = id;
  node.value.SetKind('o');
  node.value.SetKey(key);
  node.value.SetWord(1, parent);
  const int32_t number = nodes_.AddRecord(node);
  if (number < 0) return 0;
  Record(number)->value.SetWord(0, static_cast<uint32_t>(number));
  if (idIndex_.InsertAt(at, static_cast<uint32_t>(number)) < 0) return 0;
  if (parent != 0) IndexNode(*Record(number));
  return static_cast<uint32_t>(number);
}

// --- Child index ---

namespace {

// Position of the entry of node `number` among the entries equal to `search` (by `order`); found
// tells. Siblings that differ only in key may share a placeholder id, so an entry equal to a
// node's parent, key and id may be another node's.
template <class Numbers, class Entries, class Key, class Order>
int32_t FindEntryOf(const Numbers& numbers, const Entries& entries, const Key& search,
                    Order order, uint32_t number, bool& found) {
  const int32_t at = entries.FindWith(search, found, order);
  if (!found) return at;
  const auto equal = [&](int32_t i) { return order(search, *entries.AtNoLock(i)) == 0; };
  for (int32_t i = at; i >= 0 && equal(i); --i) {
    if (*numbers.At(i) == number) return i;
  }
  for (int32_t i = at + 1; i < entries.Count() && equal(i); ++i) {
    if (*numbers.At(i) == number) return i;
  }
  found = false;
  return at;
}

}  // namespace

int CMMValPool::ChildOrder(const ChildKey& key, const ChildEntry& entry) {
  if (int c = CompareWords(key.parent, entry.parent)) return c;
  if (!key.anyKey) {
    if (int c = CompareWords(key.key, entry.key)) return c;
  }
  return key.id ? CompareNodeIds(*key.id, entry.id) : -1;
}

bool CMMValPool::InsertChildAt(int32_t i, const stNode& record) {
  if (record.Number() == 0) return false;
  const ChildEntry entry{record.Parent(), record.Key() & ~enS::kKeyFormBit, record.id};
  // Room by doubling; should that fail, the inserts still try the smaller growth they need.
  const int32_t count = childIndex_.Count();
  childIndex_.Reserve(count + 1);
  childEntries_.Reserve(count + 1);
  if (childIndex_.InsertAt(i, record.Number()) < 0) return false;
  if (childEntries_.InsertAt(i, entry) < 0) {
    childIndex_.RemoveAt(i);
    return false;
  }
  return true;
}

bool CMMValPool::RemoveChildAt(int32_t i) {
  childEntries_.RemoveAt(i);
  return childIndex_.RemoveAt(i);
}

void CMMValPool::FreeChildIndex() {
  childIndex_.Free();
  childEntries_.Free();
}

int32_t CMMValPool::LowerBound(uint32_t parent, uint32_t key, bool anyKey) {
  const ChildKey search{parent & kNumberMask, key & ~enS::kKeyFormBit, nullptr, anyKey};
  bool found = false;
  return childEntries_.FindWith(search, found, ChildOrder);
}

int32_t CMMValPool::FindInChildIndex(uint32_t parent, uint32_t key, const NodeId& id,
                                     bool& found) {
  StoreLockGuard lock;
  found = false;
  parent &= kNumberMask;
  if ((key & ~enS::kKeyFormBit) == kAnyKey) {
    // Keys of one parent are not ordered by id across keys: look through the parent's run.
    const int32_t first = LowerBound(parent, 0, false);
    const int32_t end = LowerBound(parent + 1, 0, false);
    for (int32_t i = first; i < end; ++i) {
      if (CompareNodeIds(id, childEntries_.AtNoLock(i)->id) == 0) {
        found = true;
        return i;
      }
    }
    // Not there: the place of that key itself, so that an entry inserted there keeps the index
    // sorted.
  }
  const ChildKey search{parent, key & ~enS::kKeyFormBit, &id, false};
  return childEntries_.FindWith(search, found, ChildOrder);
}

bool CMMValPool::IndexNode(const stNode& record) {
  StoreLockGuard lock;
  bool found = false;
  const int32_t at = childEntries_.FindWith(ChildKey::Of(record), found, ChildOrder);
  if (!found) InsertChildAt(at, record);
  return true;
}

bool CMMValPool::RemoveFromChildIndex(const stNode& record) {
  StoreLockGuard lock;
  // The node's own entry, never a sibling's of the same id.
  bool found = false;
  const int32_t at = FindEntryOf(childIndex_, childEntries_, ChildKey::Of(record), ChildOrder,
                                 record.Number(), found);
  return found && RemoveChildAt(at);
}

bool CMMValPool::LiesBelow(uint32_t candidate, uint32_t node) {
  candidate &= kNumberMask;
  node &= kNumberMask;
  // The walk is bounded by the table size, so even a damaged chain ends.
  for (int32_t steps = 0; candidate != 0 && steps <= nodes_.Count(); ++steps) {
    if (candidate == node) return true;
    const stNode* record = Record(candidate);
    if (!record) return false;
    candidate = record->Parent() & kNumberMask;
  }
  return false;
}

void CMMValPool::Rekey(stNode& record, uint32_t parent, uint32_t key, bool enter) {
  if (record.Number() == 0) return;  // the null node or a freed record
  parent &= kNumberMask;
  // A node never moves into its own subtree: that would make the tree a cycle.
  if (parent != (record.Parent() & kNumberMask) && LiesBelow(parent, record.Number())) {
    parent = record.Parent();
  }
  if (parent == record.Parent() && key == record.Key()) {
    if (enter) IndexNode(record);
    return;
  }
  const bool indexed = RemoveFromChildIndex(record);
  record.SetParentWord(parent);
  record.value.SetKey(key);
  record.deleted = 0;
  if (enter || indexed || parent != 0) IndexNode(record);
}

bool CMMValPool::SetParent(stNode& record, uint32_t parent) {
  StoreLockGuard lock;
  parent &= kNumberMask;
  if (record.Number() == 0 || parent == record.Parent() || LiesBelow(parent, record.Number())) {
    return false;
  }
  RemoveFromChildIndex(record);
  record.SetParentWord(parent);
  record.deleted = 0;
  IndexNode(record);
  return true;
}

bool CMMValPool::CanHangUnder(uint32_t handle, uint32_t parent) {
  StoreLockGuard lock;
  const stNode* node = NodePtr(handle);
  if (!node || node->Number() == 0 || IsNullId(node->id)) return false;
  return !LiesBelow(parent, node->Number());
}

int32_t CMMValPool::FindChild(uint32_t parent, uint32_t key, uint32_t nameOrHandle,
                              bool& found) {
  StoreLockGuard lock;
  found = false;
  if (enS::IsPackedName(nameOrHandle)) {
    return FindInChildIndex(parent, key, MakeNameId(parent & kNumberMask, nameOrHandle), found);
  }
  const stNode* node = NodePtr(nameOrHandle);
  if (!node) return LowerBound(parent, key, false);
  return FindInChildIndex(parent, key, node->id, found);
}

int32_t CMMValPool::ChildCount(uint32_t parent) {
  StoreLockGuard lock;
  parent &= kNumberMask;
  return LowerBound(parent + 1, 0, false) - LowerBound(parent, 0, false);
}

int32_t CMMValPool::ChildCountByKey(uint32_t parent, uint32_t key) {
  StoreLockGuard lock;
  return LowerBound(parent, enS::Next(key), false) - LowerBound(parent, key, false);
}

ChildSpan CMMValPool::ChildRange(uint32_t parent) {
  StoreLockGuard lock;
  parent &= kNumberMask;
  ChildSpan span;
  span.first = LowerBound(parent, 0, false);
  span.end = LowerBound(parent + 1, 0, false);
  if (span.first < span.end && *childIndex_.At(span.first) == parent) ++span.first;
  span.count = span.end - span.first;
  if (span.count <= 0) span = ChildSpan{};
  return span;
}

ChildSpan CMMValPool::ChildrenByKey(uint32_t parent, uint32_t key) {
  StoreLockGuard lock;
  parent &= kNumberMask;
  ChildSpan span;
  const int32_t end = LowerBound(parent, enS::Next(key), false);
  if (end == 0) return span;
  const stNode& last = *Record(*childIndex_.At(end - 1));
  if (last.Parent() != parent) return span;
  if (enS::IsEmptyName(last.Key()) && !enS::IsEmptyName(key)) {
    bool found = false;
    const int32_t at = FindInChildIndex(parent, kEmptyKey, MakeNameId(parent, key), found);
    if (found) return ChildRange(*childIndex_.At(at));
  }
  span.first = LowerBound(parent, key, false);
  if (span.first < end && *childIndex_.At(span.first) == parent) ++span.first;
  if (span.first < end) {
    span.end = end;
    span.count = end - span.first;
  } else {
    span = ChildSpan{};
  }
  return span;
}

int32_t CMMValPool::ChildEndByKey(uint32_t parent, uint32_t key) {
  StoreLockGuard lock;
  if (key == 0 || enS::IsEmptyName(key)) return LowerBound((parent & kNumberMask) + 1, 0, false);
  return LowerBound(parent, enS::Next(key), false);
}

uint32_t CMMValPool::ChildAt(int32_t i) const {
  const uint32_t* at = childIndex_.At(i);
  return at ? *at : 0;
}

// --- Node creation ---

uint32_t CMMValPool::AddNodeRecord(uint32_t parent, uint32_t key, uint32_t name, bool& found) {
  StoreLockGuard lock;
  found = false;
  assert(enS::IsPackedName(name) && "AddNodeRecord takes packed names only");
  if (released_ || !enS::IsPackedName(name)) return 0;
  parent &= kNumberMask;
  stNode node;
  std::memset(&node, 0, sizeof node);
  node.id = MakeNameId(parent, name);
  node.value.SetKind('o');
  node.value.SetKey(key);
  node.value.SetWord(1, parent);
  const int32_t at = FindInChildIndex(parent, key, node.id, found);
  if (found) return *childIndex_.At(at);
  const int32_t number = nodes_.AddRecord(node);
  if (number < 0) return 0;
  Record(number)->value.SetWord(0, static_cast<uint32_t>(number));
  InsertChildAt(at, *Record(number));
  return static_cast<uint32_t>(number);
}

uint32_t CMMValPool::CreateNode(uint32_t parent, uint32_t key, uint32_t nameOrHandle,
                                bool& found) {
  StoreLockGuard lock;
  if (static_cast<int32_t>(nameOrHandle) < static_cast<int32_t>(enS::kKeyFormBit)) {
    return AddNodeRecord(parent, key, nameOrHandle, found);
  }
  found = false;
  stNode* node = NodePtr(nameOrHandle);
  if (!node || node->Number() == 0) return 0;
  found = true;
  Rekey(*node, parent, key, true);
  return node->Number();
}

bool CMMValPool::SetNode(uint32_t& handle, uint32_t key, uint32_t nameOrHandle, uint8_t kind,
                         uint32_t parent) {
  StoreLockGuard lock;
  if (released_) return true;
  stNode* node = nullptr;
  if (handle != 0) {
    node = NodePtr(handle);
    if (node) SetParent(*node, parent);
  } else {
    if ((nameOrHandle & kNumberMask) == 0) nameOrHandle = enS::FromHandle(NewNodeHandle());
    bool found = false;
    handle = CreateNode(parent, key, nameOrHandle, found);
    node = NodePtr(handle);
  }
  if (node && node->value.Kind() != 'x') node->value.SetKind(kind);
  return true;
}

uint32_t CMMValPool::FindOrAddChild(uint32_t& parent, uint32_t key, uint32_t name, uint8_t kind,
                                    bool append) {
  StoreLockGuard lock;
  if (released_) return 0;
  if (parent == 0) SetNode(parent, kEmptyKey, kEmptyKey, kind, 0);
  uint32_t child = 0;
  if (append) {
    SetNode(child, key & ~enS::kKeyFormBit, kEmptyKey, 'o', parent);
    return child;
  }
  bool found = false;
  const int32_t at = FindChild(parent, key, name, found);
  if (found) return *childIndex_.At(at);
  SetNode(child, key, name, kind, parent);
  return child;
}

void CMMValPool::ClearChildren(uint32_t handle) {
  StoreLockGuard lock;
  for (ChildSpan span = ChildRange(handle); span.count > 0; span = ChildRange(handle)) {
    const int32_t before = childIndex_.Count();
    DeleteNode(ChildAt(span.first), true);
    if (childIndex_.Count() >= before) break;  // nothing left the index: stop
  }
}

void CMMValPool::DeleteOne(uint32_t number) {
  stNode& node = *Record(number);
  if (IsNullId(node.id)) return;  // freed before: its number is on the free list already
  RemoveFromChildIndex(node);
  members_.FreeRun(node.firstMember, node.memberCount);
  keys_.FreeRun(node.firstKey, node.keyCount);
  if (IsNameId(node.id)) {
    std::memset(&node, 0, sizeof node);
    nodes_.FreeList().InsertAt(nodes_.FreeList().Count(), number);
  } else {
    // The record stays for its id, which may be asked for again: it hangs nowhere and carries
    // no key.
    node.SetParentWord(0);
    node.value.SetKey(kEmptyKey);
    node.deleted = 1;
  }
}

bool CMMValPool::IsLiveNode(uint32_t handle) {
  StoreLockGuard lock;
  const stNode* node = NodePtr(handle);
  if (!node || IsNullId(node->id) || node->deleted != 0) return false;
  if (node->Parent() == 0) return true;
  // Listed by its own entry.
  bool found = false;
  FindEntryOf(childIndex_, childEntries_, ChildKey::Of(*node), ChildOrder, node->Number(), found);
  return found;
}

bool CMMValPool::FreeNodeSlot(uint32_t number) {
  StoreLockGuard lock;
  return nodes_.FreeSlot(static_cast<int32_t>(number & kNumberMask));
}

bool CMMValPool::MergeIds(uint32_t a, uint32_t b) {
  StoreLockGuard lock;
  a &= kNumberMask;
  b &= kNumberMask;
  if (b == 0 || a == b) return false;
  stNode* target = NodePtr(a);
  const stNode* source = NodePtr(b);
  if (!target || !source || !NodeIdIsReal(target->id) || !NodeIdIsReal(source->id)) return false;
  const NodeId id = source->id;
  bool found = false;
  int32_t at = FindIdPos(target->id, found);
  if (found && *idIndex_.At(at) == a) idIndex_.RemoveAt(at);
  const bool indexed = RemoveFromChildIndex(*target);
  target->id = id;
  if (indexed) IndexNode(*target);
  at = FindIdPos(id, found);
  if (found) {
    *idIndex_.At(at) = a;
  } else {
    idIndex_.InsertAt(at, a);
  }
  return true;
}

bool CMMValPool::DeleteNode(uint32_t handle, bool recursive) {
  StoreLockGuard lock;
  const stNode* root = NodePtr(handle);
  if (!root) return true;
  if (root->Number() == 0) return true;  // a freed record
  // Depth first with an explicit stack: a node goes once its children have gone. Each node is
  // walked once, so that a damaged index cannot hold the walk in a cycle.
  std::vector<uint32_t> stack{root->Number()};
  std::unordered_set<uint32_t> walked{root->Number()};
  while (!stack.empty()) {
    const uint32_t top = stack.back();
    const ChildSpan span = recursive ? ChildRange(top) : ChildSpan{};
    if (span.count > 0) {
      const uint32_t child = ChildAt(span.first);
      const stNode* record = child != 0 ? Record(child) : nullptr;
      if (!record || record->Number() != child || (record->Parent() & kNumberMask) != top ||
          !walked.insert(child).second) {
        RemoveChildAt(span.first);  // an entry no node of top's stands behind
        continue;
      }
      stack.push_back(child);
      continue;
    }
    DeleteOne(top);
    stack.pop_back();
  }
  return true;
}

// --- Node keys ---

int32_t CMMValPool::FindKeyPos(const stNode& record, uint32_t key, bool& found) {
  StoreLockGuard lock;
  found = false;
  if (enS::Equal(record.Key(), key)) {
    found = true;
    return 0;
  }
  if (record.keyCount == 0) return 1;
  const int32_t at = keys_.Elements().FindWith(key, found, KeyOrder,
                                               static_cast<int32_t>(record.firstKey),
                                               static_cast<int32_t>(record.keyCount));
  return 1 + at - static_cast<int32_t>(record.firstKey);
}

bool CMMValPool::HasKey(const stNode& record, uint32_t key) {
  bool found = false;
  FindKeyPos(record, key, found);
  return found;
}

bool CMMValPool::HasAnyKey(const stNode& record, std::span<const uint32_t> keys) {
  StoreLockGuard lock;
  for (uint32_t key : keys) {
    if (HasKey(record, key)) return true;
  }
  return false;
}

int32_t CMMValPool::AddKey(uint32_t handle, uint32_t key) {
  StoreLockGuard lock;
  if ((key & kNumberMask) == 0) return -1;
  stNode* node = NodePtr(handle);
  if (!node) return -1;
  if ((node->Key() & kNumberMask) == 0) {
    InsertKey(*node, 0, key);
    return 0;
  }
  bool found = false;
  const int32_t at = FindKeyPos(*node, key, found);
  if (!found && !InsertKey(*node, at, key)) return -1;
  return at;
}

bool CMMValPool::InsertKey(stNode& record, int32_t position, uint32_t key) {
  StoreLockGuard lock;
  if ((key & kNumberMask) == 0 || position < 0) return false;
  if (position == 0) {
    Rekey(record, record.Parent(), key, false);
    return true;
  }
  return keys_.InsertAt(record.firstKey, record.keyCount, static_cast<uint32_t>(position - 1),
                        enS(key));
}

uint32_t CMMValPool::FurtherKeyAt(const stNode& record, uint32_t i) {
  StoreLockGuard lock;
  return i < record.keyCount ? keys_.At(record.firstKey + i)->Value() : 0;
}

// --- Members ---

CJValue* CMMValPool::FindMember(const stNode& record, uint32_t key) {
  StoreLockGuard lock;
  const uint32_t count = record.memberCount;
  if (count == 0) return nullptr;
  CJValue* run = members_.At(record.firstMember);
  auto scan = [&](uint32_t from, uint32_t to) -> CJValue* {
    for (uint32_t i = from; i < to; ++i) {
      if (enS::Equal(run[i].Key(), key)) return run + i;
    }
    return nullptr;
  };
  if (count <= 4) return scan(0, count);
  int c = MemberOrder(key, run[count - 1]);
  if (c >= 0) return c == 0 ? run + count - 1 : nullptr;
  c = MemberOrder(key, run[0]);
  if (c <= 0) return c == 0 ? run : nullptr;
  uint32_t lo = 0, hi = count - 1;  // key lies strictly between run[lo] and run[hi]
  while (hi - lo - 1 > 2) {
    const uint32_t mid = lo + (hi - lo) / 2;
    c = MemberOrder(key, run[mid]);
    if (c == 0) return run + mid;
    if (c < 0) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  return scan(lo + 1, hi);
}

int32_t CMMValPool::FindMemberIndex(const stNode& record, uint32_t key, bool& found) {
  StoreLockGuard lock;
  const int32_t at = members_.Elements().FindWith(key, found, MemberOrder,
                                                  static_cast<int32_t>(record.firstMember),
                                                  static_cast<int32_t>(record.memberCount));
  return record.memberCount == 0 ? 0 : at - static_cast<int32_t>(record.firstMember);
}

int32_t CMMValPool::FindMemberIndexOf(uint32_t handle, uint32_t key, bool& found) {
  StoreLockGuard lock;
  found = false;
  const stNode* node = NodePtr(handle);
  return node ? FindMemberIndex(*node, key, found) : 0;
}

int32_t CMMValPool::MemberLowerBound(const stNode& record, uint32_t key) {
  if (record.memberCount == 0) return 0;
  bool found = false;
  const int32_t at = members_.Elements().FindWith(key, found, BelowOrAt,
                                                  static_cast<int32_t>(record.firstMember),
                                                  static_cast<int32_t>(record.memberCount));
  return at - static_cast<int32_t>(record.firstMember);
}

int32_t CMMValPool::FindMemberPos(const stNode& record, uint32_t key, bool& found) {
  StoreLockGuard lock;
  const int32_t at = MemberLowerBound(record, enS::Next(key));
  const CJValue* member = MemberAt(record, at);
  found = member && enS::Equal(member->Key(), key);
  return at;
}

CJValue* CMMValPool::MemberAt(const stNode& record, int32_t i) {
  StoreLockGuard lock;
  if (i < 0 || uint32_t(i) >= record.memberCount) return nullptr;
  return members_.At(record.firstMember + uint32_t(i));
}

int32_t CMMValPool::SetMember(stNode& record, const CJValue& value, bool append) {
  StoreLockGuard lock;
  bool found = false;
  if (append) {
    const int32_t at = FindMemberPos(record, value.Key(), found);
    return InsertMemberAt(record, at, &value);
  }
  const int32_t at = FindMemberIndex(record, value.Key(), found);
  return found ? SetMemberAt(record, at, value) : InsertMemberAt(record, at, &value);
}

int32_t CMMValPool::SetMemberAt(stNode& record, int32_t i, const CJValue& value) {
  StoreLockGuard lock;
  CJValue* member = MemberAt(record, i);
  if (!member) return -1;
  const CJValue copy = value;  // value may be the member itself
  member->ClearData();
  member->Init(&copy);
  return i;
}

int32_t CMMValPool::InsertMemberAt(stNode& record, int32_t i, const CJValue* value) {
  StoreLockGuard lock;
  if (!value || i < 0 || released_) return -1;
  const CJValue copy = *value;  // value may lie in the pool, which can move
  if (!members_.InsertAt(record.firstMember, record.memberCount, static_cast<uint32_t>(i), copy)) {
    return -1;
  }
  return i;
}

bool CMMValPool::RemoveMemberAt(stNode& record, int32_t i) {
  StoreLockGuard lock;
  if (i < 0) return false;
  return members_.RemoveAt(record.firstMember, record.memberCount, static_cast<uint32_t>(i));
}

int32_t CMMValPool::FindMemberValue(const stNode& record, const CJValue& value, bool& found) {
  StoreLockGuard lock;
  found = false;
  const int32_t first = MemberLowerBound(record, value.Key());
  const int32_t end = MemberLowerBound(record, enS::Next(value.Key()));
  for (int32_t i = end; i-- > first;) {
    if (MemberAt(record, i)->Equals(value)) {
      found = true;
      return i;
    }
  }
  return end;
}
