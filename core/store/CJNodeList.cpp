/*
 * Walks the nodes under a parent and key by means of a handle snapshot that is built when first
 * needed. Open runs Reset, which drops the snapshot, counts, lets the owner refresh and then calls
 * First, whose use of Handles fills the snapshot again. From then on the snapshot, not the cached
 * count, answers Count.
 */
#include "core/store/CJNodeList.h"

#include "core/memory/StoreLock.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeOperations.h"
#include "core/store/enS.h"

const TableDefinition& DefaultTableDefinition() {
  static const TableDefinition kDefault;
  return kDefault;
}

int32_t CJNodeList::Open(uint32_t parent, uint32_t key) {
  parent_ = parent;
  key_ = key;
  return Reset();
}

int32_t CJNodeList::Reset() {
  handles_.Free();
  filled_ = false;
  // Counted before Refresh, so an owner's override can already see this number or replace it.
  cachedCount_ = parent_ ? ValuePool().ChildCountByKey(parent_, key_) : 0;
  Refresh();
  First();
  return Count();
}

int32_t CJNodeList::Count(bool recount) {
  if (filled_) return handles_.Count();
  if (closed_ || parent_ == 0) return 0;
  if (cachedCount_ == 0 && (recount || TextFieldIsEmpty())) {
    cachedCount_ = ValuePool().ChildCountByKey(parent_, key_);
  }
  return cachedCount_;
}

const uint32_t* CJNodeList::Handles(int32_t& count) {
  count = 0;
  if (closed_) return nullptr;
  if (!filled_) {
    StoreLockGuard lock;
    CMMValPool& store = ValuePool();
    const bool atRoot = parent_ != 0 && parent_ == store.RootNode();
    auto addCarriers = [&](auto carries) {
      // Starts at 1 because handle 0 means no node. The scan visits the whole pool, so its cost
      // grows with the store and not with the result.
      for (int32_t n = 1; n < store.NodeCount(); ++n) {
        if (store.IsLiveNode(uint32_t(n)) && carries(uint32_t(n))) {
          handles_.InsertAt(handles_.Count(), uint32_t(n));
        }
      }
    };
    if (parent_ != 0) {
      const KeyList* tableKeys = Table().Keys();
      // Three sources are tried in turn, each only when the one before found nothing: the table's
      // keys on the root, the child index, then the list's own key on the root.
      if (tableKeys && atRoot) {
        std::vector<uint32_t> keys(tableKeys->Data(), tableKeys->Data() + tableKeys->Count());
        bool hasOwn = false;
        for (uint32_t k : keys) hasOwn = hasOwn || enS::Equal(k, key_);
        if (!hasOwn) keys.push_back(key_);
        addCarriers([&](uint32_t n) { return HasAnyKeyByHandle(n, keys); });
      }
      if (handles_.Count() == 0) {
        const ChildSpan span = store.ChildrenByKey(parent_, key_);
        for (int32_t i = span.first; i < span.end; ++i) {
          handles_.InsertAt(handles_.Count(), store.ChildAt(i));
        }
      }
      if (handles_.Count() == 0 && atRoot) {
        addCarriers([&](uint32_t n) { return HasKeyByHandle(n, key_); });
      }
    }
    // Set even when nothing was found, so an empty result is not searched for again until Reset or
    // Free.
    filled_ = true;
  }
  count = handles_.Count();
  return count > 0 ? handles_.At(0) : nullptr;
}

const uint32_t* CJNodeList::First() {
  cursor_ = 0;
  int32_t count = 0;
  const uint32_t* handles = Handles(count);
  current_ = count > 0 ? handles[0] : 0;
  return handles;
}

uint32_t CJNodeList::Last() {
  int32_t count = 0;
  const uint32_t* handles = Handles(count);
  // On an empty list the cursor becomes -1 and the current handle 0.
  cursor_ = count - 1;
  current_ = count > 0 ? handles[count - 1] : 0;
  return current_;
}

int32_t CJNodeList::LoadAll() {
  if (parent_ == 0) return Count();
  int32_t count = 0;
  Handles(count);
  return count;
}

bool CJNodeList::HasCurrent() {
  if (current_ != 0) return true;
  First();
  return current_ != 0;
}

stNode* CJNodeList::CurrentNode() { return ValuePool().GetNode(current_); }

CJValue* CJNodeList::CurrentValue() { return &CurrentNode()->value; }

CJValue* CJNodeList::CurrentValueOrNull() {
  stNode* node = current_ ? ValuePool().NodePtr(current_) : nullptr;
  return node ? &node->value : nullptr;
}

bool CJNodeList::KeyAllowed(uint32_t key) const {
  if (!fieldFilter_ || enS::IsSystemKey(key)) return true;
  for (uint32_t field : fieldKeys_) {
    if (enS::Equal(field, key)) return true;
  }
  return false;
}

CJValue* CJNodeList::GetField(uint32_t key) {
  StoreLockGuard lock;
  const uint32_t plain = key & ~enS::kKeyFormBit;
  const bool allowed = enS::IsEmptyName(key) || KeyAllowed(key);
  // Clearing the key-form bit before the test refuses these two keys in both of their forms,
  // whatever the field filter says.
  if (allowed && current_ != 0 && plain != 0x85970000 && plain != 0x85100000) {
    if (CJValue* member = FindNodeMember(current_, key)) return member;
  }
  return &ValuePool().EmptyNode()->value;
}

// Parent, key and current handle stay as they are; only the snapshot, the count and the closed
// mark are reset.
void CJNodeList::Free() {
  handles_.Free();
  filled_ = false;
  cachedCount_ = 0;
  closed_ = false;
}
