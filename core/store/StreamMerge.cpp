#include "core/store/StreamMerge.h"

#include <cstring>

#include "core/notation/IncludePath.h"
#include "core/notation/ValueTextLoad.h"
#include "core/store/CJValue.h"
#include "core/store/CMMValPool.h"
#include "core/store/NameId.h"
#include "core/store/NodeIds.h"
#include "core/store/NodeNotification.h"
#include "core/store/ValueKinds.h"
#include "core/store/enS.h"
#include "core/stream/CValStreamCursor.h"
#include "core/stream/CValStreamReader.h"
#include "core/stream/ValTypeCode.h"
#include "platform/OsPath.h"

namespace {

constexpr uint32_t kFileNameKey = 0xC55365A0;
// Values under this key post their own notification type.
constexpr uint32_t kNotifiedKey = 0x85500000;

// A packed name with bit 30 clear: the key of a list.
bool IsListKey(uint32_t key) { return enS::IsPackedName(key) && (key & enS::kKeyFormBit) == 0; }

bool IsGroupCode(int code) { return code >= kValObj && code <= kValDel; }

bool IsNull(const NodeId& id) {
  for (uint8_t byte : id) {
    if (byte != 0) return false;
  }
  return true;
}

}  // namespace

StreamMerge::StreamMerge(CMMValPool& store, std::u16string_view basePath)
    : store_(store), basePath_(basePath) {}

int32_t StreamMerge::Run(CValStreamCursor& cursor, int32_t limit, int32_t startItem) {
  startItem_ = startItem;
  int32_t index = startItem;
  for (bool more = cursor.Current() >= 0; more; more = cursor.Next()) {
    if (limit >= 0 && index - startItem >= limit) break;
    ++index;
    Step(cursor);
    if (done_) break;
  }
  return index;
}

void StreamMerge::Step(CValStreamCursor& cursor) {
  const CValStreamReader& reader = cursor.Reader();
  const int code = reader.Code();
  if (skipDepth_ > 0) {
    if (code == kValEnd) {
      --skipDepth_;
    } else if (IsGroupCode(code)) {
      ++skipDepth_;
    }
    return;
  }
  if (code == kValEnd) {
    End();
  } else if (IsGroupCode(code)) {
    if (static_cast<int>(stack_.size()) >= kMaxNesting) {
      skipDepth_ = 1;
      return;
    }
    Group(reader);
  } else if (!groupsOnly_) {
    Value(reader, cursor);
  }
}

void StreamMerge::End() {
  if (stack_.empty()) {
    d_ = 0;
    if (stopAtOuterEnd_) done_ = true;
    return;
  }
  const Entry entry = stack_.back();
  stack_.pop_back();
  d_ = entry.node;
  groupKey_ = entry.groupKey;
  if (entry.wrapper && enS::IsNodeKey(entry.key)) {
    const stNode* node = store_.NodePtr(entry.key);
    if (node && node->id == entry.id) wrapperId_ = entry.id;
  }
  if (stack_.empty() && stopAtOuterEnd_) done_ = true;
}

void StreamMerge::Group(const CValStreamReader& reader) {
  const int code = reader.Code();
  Entry entry{d_, enS::kEmpty, groupKey_, code == kValWrp, {}};
  if (const uint8_t* id = reader.Key16Ptr()) std::memcpy(entry.id.data(), id, 16);
  if (code == kValWrp) {
    reader.ReadKey(entry.key);
    stack_.push_back(entry);
    return;
  }
  uint8_t kind = TypeCodeKind(code);
  if (code == kValObq) {
    NodeId ownId, parentId;
    uint32_t nodeKey = 0;
    kind = TypeCodeKind(reader.ReadQualified(ownId, parentId, nodeKey));
    if (kind != 'v' && kind != 'x') kind = 'o';
    entry.key = enS::FromGuid(ownId);
    stack_.push_back(entry);
    d_ = IsNull(parentId) ? 0 : NodeHandleForId(parentId);
    groupKey_ = nodeKey;
    if (!groupsOnly_ && d_ != 0 && IsListKey(groupKey_) && replaced_.Insert(d_)) {
      store_.ClearChildren(d_);
    }
    uint32_t node = 0;
    uint32_t name = 0, half = 0;
    if (ParseNameId(ownId, name, half)) {
      // A node named by its key in its parent (its id's parent half left out).
      bool known = false;
      node = store_.CreateNode(d_, nodeKey, name, known);
    } else if (IsNameId(ownId)) {
      // A placeholder id without a packed name names no node: the group is passed over.
      PassOver(entry);
      return;
    } else {
      // The null node hangs nowhere, and no node hangs inside its own subtree: a group that
      // would move one there is passed over.
      const uint32_t known = IndexedNodeForId(ownId);
      if (ownId == CMMValPool::kNullNodeId ||
          (known != 0 && d_ != 0 && !store_.CanHangUnder(known, d_))) {
        PassOver(entry);
        return;
      }
      node = store_.NodeForId(d_, nodeKey, ownId);
    }
    if (stNode* record = store_.NodePtr(node)) {
      const uint8_t now = record->value.Kind();
      if (now != 'x' && now != kind) record->value.SetKind(kind);
    }
    d_ = node;
  } else {
    // OBJ, ARR, INC and DEL carry the key their node hangs under.
    if (reader.PayloadLength() >= 4) groupKey_ = reader.ReadU32();
    const NodeId& id = entry.id;
    const uint32_t found = reader.Key16Ptr() ? IndexedNodeForId(id) : 0;
    reader.ReadKey(entry.key);
    stack_.push_back(entry);
    if (!groupsOnly_ && d_ != 0 && IsListKey(groupKey_) && replaced_.Insert(d_)) {
      store_.ClearChildren(d_);
    }
    d_ = found != 0 ? found : GroupNode(reader, kind);
    if (d_ == 0) {
      // A deletion that removed a member (or a node that could not be made): its items go
      // nowhere.
      PassOver(entry);
      return;
    }
    if (found != 0) {
      stNode* record = store_.NodePtr(found);
      const uint8_t now = record ? record->value.Kind() : 'x';
      const bool placeless = record && record->Parent() == 0 && found != store_.RootNode();
      if (record && now != 'x' && (now != kind || placeless)) {
        // Re-made with the group's kind under the current node; a node the current node lies
        // below cannot be, and the group is passed over.
        if (!store_.CanHangUnder(found, entry.node)) {
          PassOver(entry);
          return;
        }
        bool known = false;
        store_.CreateNode(entry.node, groupKey_, enS::FromHandle(found), known);
        record = store_.NodePtr(found);
        if (record && record->value.Kind() != 'x') record->value.SetKind(kind);
      }
    }
  }
  if (store_.RootNode() == 0 && d_ != 0) store_.SetRootNode(d_);
}

void StreamMerge::PassOver(const Entry& entry) {
  stack_.pop_back();
  d_ = entry.node;
  groupKey_ = entry.groupKey;
  skipDepth_ = 1;
}

uint32_t StreamMerge::GroupNode(const CValStreamReader& reader, uint8_t kind) {
  const uint32_t parent = stack_.back().node;
  const uint32_t key = stack_.back().key;
  const uint32_t root = store_.RootNode();
  if (root != 0 && parent == 0 &&
      (enS::Equal(key, enS::FromHandle(root)) || (key & CMMValPool::kNumberMask) == root)) {
    return root;
  }
  if (kind == 'x') {
    if (const stNode* record = store_.NodePtr(parent)) {
      bool found = false;
      const int32_t at = store_.FindMemberIndex(*record, key, found);
      if (found) {
        store_.RemoveMemberAt(*store_.NodePtr(parent), at);
        return 0;
      }
    }
  }
  (void)reader;
  // A key-form handle names an existing node, which moves under parent: never the null node, a
  // freed record, or a node parent lies below.
  if (enS::IsNodeKey(key) && (key & CMMValPool::kNumberMask) != 0 &&
      !store_.CanHangUnder(key, parent)) {
    return 0;
  }
  uint32_t node = 0;
  store_.SetNode(node, groupKey_, key, kind, parent);
  return node;
}

uint32_t StreamMerge::NodeForValues(CValStreamCursor& cursor) {
  if (d_ != 0) return d_;
  if (!startNodeKnown_) {
    const int32_t at = cursor.Current();
    startNode_ = store_.NodeAtItem(cursor, startItem_);
    cursor.Seek(at);
    startNodeKnown_ = true;
  }
  return startNode_;
}

void StreamMerge::Value(const CValStreamReader& reader, CValStreamCursor& cursor) {
  const int code = reader.Code();
  if (code == kValIdn) {
    const uint32_t node = NodeForValues(cursor);
    const uint32_t word = reader.ReadU32();
    const uint32_t key = enS::IsPackedName(word) ? word : enS::FromHandle(word);
    if (node != 0) store_.AddKey(node, key);
    return;
  }
  CJValue value;
  if (!reader.ReadValue(value)) return;
  if (code == kValIfn) {
    IncludeFile(value, cursor);
    return;
  }
  const uint32_t node = NodeForValues(cursor);
  if (d_ == 0) d_ = node;
  stNode* record = store_.NodePtr(node);
  if (!record || record->value.Kind() == 'x') return;
  const uint32_t key = value.Key();
  value.SetKey(key | (enS::IsPackedName(key) ? enS::kKeyFormBit : 0));
  bool changed = false;
  if (IsListKey(key)) {
    bool found = false;
    store_.FindMemberValue(*record, value, found);
    if (found) return;
    if (value.Kind() == 'g') {
      bool child = false;
      const int32_t at = store_.FindChild(node, key, key, child);
      if (child) changed = store_.DeleteNode(store_.ChildAt(at));
    } else {
      changed = store_.SetMember(*record, value, true) >= 0;
    }
  } else if (value.Kind() == 'g') {
    bool found = false;
    const int32_t at = store_.FindMemberIndex(*record, key, found);
    if (found) changed = store_.RemoveMemberAt(*record, at);
    bool child = false;
    const int32_t childAt = store_.FindChild(node, key, key, child);
    if (child) changed = store_.DeleteNode(store_.ChildAt(childAt)) || changed;
  } else {
    changed = store_.SetMember(*record, value, false) >= 0;
  }
  if (changed) Notify(key);
}

void StreamMerge::Notify(uint32_t key) {
  if (target_ == 0) return;
  const int type = !IsListKey(key) && enS::Equal(key, kNotifiedKey) ? 3 : 0;
  PostNodeNotification(target_, d_, type);
}

void StreamMerge::IncludeFile(const CJValue& value, CValStreamCursor& cursor) {
  const uint32_t parent = NodeForValues(cursor);
  if (parent == 0) return;
  int32_t length = 0;
  const char16_t* units = value.GetTextPtr(length);
  const std::u16string name(units ? units : u"", size_t(length > 0 ? length : 0));
  const uint32_t key = value.Key();
  bool found = false;
  const int32_t at = store_.FindChild(parent, key, key, found);
  if (found) {
    const uint32_t child = store_.ChildAt(at);
    const CJValue* stored = store_.FindMember(*store_.NodePtr(child), kFileNameKey);
    if (!stored) {
      CJValue member;
      member.InitTextKind('r', name);
      member.SetKey(kFileNameKey);
      store_.SetMemberIfLive(child, member, false);
      return;
    }
    if (stored->GetText() == name) return;
    store_.DeleteNode(child);
  }
  uint32_t holder = parent;
  const uint32_t node = store_.FindOrAddChild(holder, key, key, 'w', false);
  if (stNode* record = store_.NodePtr(node)) {
    if (record->value.Kind() != 'x') record->value.SetKind('w');
  }
  CJValue member;
  member.InitTextKind('r', name);
  member.SetKey(kFileNameKey);
  store_.SetMemberIfLive(node, member, false);
  const std::string path = ResolveIncludePath(name, basePath_);
  if (path.empty()) return;
  ValueTextSource source;
  uint32_t root = node;
  LoadValueFile(source, platform::FromOsPath(path), root, nullptr);
}
