#include "core/store/NodeOperations.h"

#include <string>

#include "core/memory/StoreLock.h"
#include "core/store/MemoryPools.h"
#include "core/text/Format.h"

namespace {

stNode* Node(uint32_t handle) { return ValuePool().NodePtr(handle); }

}  // namespace

bool HasKeyByHandle(uint32_t handle, uint32_t key) {
  StoreLockGuard lock;
  const stNode* node = Node(handle);
  return node && ValuePool().HasKey(*node, key);
}

bool HasAnyKeyByHandle(uint32_t handle, std::span<const uint32_t> keys) {
  StoreLockGuard lock;
  const stNode* node = Node(handle);
  return node && ValuePool().HasAnyKey(*node, keys);
}

CJValue* FindNodeMember(uint32_t handle, uint32_t key) {
  StoreLockGuard lock;
  const stNode* node = Node(handle);
  return node ? ValuePool().FindMember(*node, key) : nullptr;
}

CJValue* MemberAtByHandle(uint32_t handle, int32_t i) {
  StoreLockGuard lock;
  const stNode* node = Node(handle);
  return node ? ValuePool().MemberAt(*node, i) : nullptr;
}

int32_t MemberKeyRange(uint32_t handle, uint32_t key, int32_t& first, int32_t& end) {
  StoreLockGuard lock;
  first = end = 0;
  const stNode* node = Node(handle);
  if (!node) return 0;
  bool found = false;
  // The members of key lie between its own lower bound and the position of the key just
  // above it.
  end = ValuePool().FindMemberPos(*node, key, found);
  first = ValuePool().MemberLowerBound(*node, key);
  return end - first;
}

int32_t SetMemberByHandle(uint32_t handle, const CJValue& value, bool append) {
  StoreLockGuard lock;
  stNode* node = Node(handle);
  return node ? ValuePool().SetMember(*node, value, append) : -1;
}

int32_t InsertMemberAtByHandle(uint32_t handle, int32_t i, const CJValue* value) {
  StoreLockGuard lock;
  stNode* node = Node(handle);
  return node ? ValuePool().InsertMemberAt(*node, i, value) : -1;
}

bool RemoveMemberAtByHandle(uint32_t handle, int32_t i) {
  StoreLockGuard lock;
  stNode* node = Node(handle);
  return node && ValuePool().RemoveMemberAt(*node, i);
}

bool SetNodeText(uint32_t handle, const char16_t* text, int32_t length, uint32_t key,
                 uint8_t kind, bool append) {
  StoreLockGuard lock;
  stNode* node = Node(handle);
  if (!node || node->value.Kind() == 'x') return false;
  CJValue value;
  value.Init();
  value.SetKey(key);
  value.SetKind(kind ? static_cast<uint8_t>(kind | 0x20) : 's');
  value.SetWord(0, StringPool().Intern(text, length));
  return ValuePool().SetMember(*node, value, append) >= 0;
}

bool SetTextMember(uint32_t& handle, const char16_t* text, int32_t length, uint32_t key,
                   bool append) {
  StoreLockGuard lock;
  if (handle == 0) ValuePool().SetNode(handle, enS::kEmpty, enS::kEmpty, 'o', 0);
  return SetNodeText(handle, text, length, key, 0, append);
}

uint32_t UniqueMemberKey(uint32_t handle) {
  StoreLockGuard lock;
  CMMValPool& store = ValuePool();
  const stNode* node = Node(handle);
  if (!node || node->value.Kind() != 'o') return CMMValPool::kNoUniqueKey;
  const uint32_t number = node->Number();
  static constexpr std::u16string_view kPatterns[] = {u"%sZ", u"%sZZ", u"%sZZZ"};
  for (int letters = 1; letters <= 3; ++letters) {
    std::u16string candidate = FormatText(kPatterns[letters - 1], u"A");
    const size_t first = candidate.size() - letters;
    // The trailing letters count down from "Z" to "A", the last one fastest.
    for (;;) {
      const uint32_t key = enS::FromText(candidate);
      if (!store.FindMember(*store.NodePtr(number), key) &&
          store.ChildCountByKey(number, key) == 0) {
        return key;
      }
      size_t i = candidate.size();
      while (i > first && candidate[i - 1] == u'A') candidate[--i] = u'Z';
      if (i == first) break;
      --candidate[i - 1];
    }
  }
  return CMMValPool::kNoUniqueKey;
}

int32_t NodeSameKeyDepth(uint32_t handle) {
  StoreLockGuard lock;
  CMMValPool& store = ValuePool();
  const stNode* node = Node(handle);
  if (!node) return 0;
  const uint32_t key = node->Key();
  int32_t depth = 0;
  for (const stNode* up = Node(node->Parent()); up && enS::Equal(up->Key(), key) &&
                                                depth < store.NodeCount();
       up = Node(up->Parent())) {
    ++depth;
  }
  return depth;
}

uint32_t TopAncestor(uint32_t handle) {
  StoreLockGuard lock;
  CMMValPool& store = ValuePool();
  const stNode* node = Node(handle);
  if (!node) return 0;
  uint32_t top = handle;
  // A parent chain longer than the node table runs in a circle; it ends there.
  for (int32_t steps = 0; steps < store.NodeCount(); ++steps) {
    const stNode* up = Node(node->Parent());
    if (!up) break;
    top = node->Parent();
    node = up;
  }
  return top;
}

void SetNodeKind(uint32_t& handle, uint8_t kind) {
  StoreLockGuard lock;
  if (handle == 0) {
    ValuePool().SetNode(handle, enS::kEmpty, 0, kind, 0);
    return;
  }
  stNode* node = Node(handle);
  if (node && node->value.Kind() != 'x') node->value.SetKind(kind);
}

bool NodeRemoveMember(uint32_t handle, uint32_t key) {
  StoreLockGuard lock;
  stNode* node = Node(handle);
  if (!node) return false;
  bool found = false;
  const int32_t at = ValuePool().FindMemberIndex(*node, key, found);
  return found && ValuePool().RemoveMemberAt(*node, at);
}

stNode* ChildObjectByKey(uint32_t keyHolder, uint32_t parent, bool make) {
  StoreLockGuard lock;
  CMMValPool& store = ValuePool();
  if (parent == 0) parent = store.RootNode();
  if (!Node(parent)) return nullptr;
  const uint32_t key = enS::FromCode(keyHolder);
  bool found = false;
  const int32_t at = store.FindChild(parent, key, key, found);
  if (found) return Node(store.ChildAt(at));
  if (!make) return nullptr;
  return Node(store.FindOrAddChild(parent, key, key, 'o', false));
}

bool NodeLess(const stNode& a, const stNode& b) {
  if (a.Parent() != b.Parent()) return a.Parent() < b.Parent();
  const int keys = enS::Compare(a.Key(), b.Key());
  if (keys != 0) return keys < 0;
  return CompareNodeIds(a.id, b.id) < 0;
}
