#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/memory/CMMArray.h"
#include "core/memory/NodeTable.h"
#include "core/store/CJValue.h"
#include "core/store/CMMDataPool.h"
#include "core/store/enS.h"
#include "core/store/stNode.h"

class CValStreamCursor;
class CValStreamReader;
class CValStreamWriter;

// A range of the child index: positions [first, end), count = end - first.
struct ChildSpan {
  int32_t first = 0;
  int32_t end = 0;
  int32_t count = 0;
};

// What identifies a node outside the process: its parent's id, its own id and its key.
struct NodeDescription {
  // The parent's id (zeros without a parent).
  NodeId parentId{};
  // The node's id; a placeholder id with its parent half (bytes 4-7) zeroed.
  NodeId ownId{};
  // The node's key in its parent.
  uint32_t key = 0xC0000000;
};

// The value store: the node table (record 0 the null node), the id index and the child index
// of node numbers, the member pool and the key pool, and the handle of the record-base layer's
// root node. Handles are node numbers in their low 30 bits (bit 30 marks the key form). Every
// operation takes the store lock; record, member and range results stay valid while the caller
// holds it.
class CMMValPool {
 public:
  // The id of the null node: 8 zero bytes, "DUMMY" and 3 zero bytes.
  static const NodeId kNullNodeId;
  // Low 30 bits of a handle: the node number.
  static constexpr uint32_t kNumberMask = 0x3FFFFFFF;
  // A child-index search key that matches any key of its parent (bit 30 cleared).
  static constexpr uint32_t kAnyKey = 0xBFFFFFFF;
  // Answer of UniqueMemberKey when no candidate is free.
  static constexpr uint32_t kNoUniqueKey = 0xC0000004;

  // Empty containers, element 0 of both data pools and the null node; root node 0.
  CMMValPool();

  // Frees both indexes and the node table, resets both data pools, makes the null node again
  // and sets the root node to 0.
  void ResetAll();
  // Frees everything; afterwards the store answers as an empty store and stores nothing.
  void Release();
  bool IsReleased() const { return released_; }

  // Handle of the record-base layer's root node (0: none).
  uint32_t RootNode() const { return root_; }
  void SetRootNode(uint32_t handle) { root_ = handle; }

  // --- Node records ---
  // The node's record; the shared empty node (reset at every call) for 0 and out of range.
  stNode* GetNode(uint32_t handle);
  // The node's record, or none for 0 and out of range.
  stNode* NodePtr(uint32_t handle);
  // The shared empty node, reset.
  stNode* EmptyNode();
  // Records in the node table, record 0 included.
  int32_t NodeCount() const { return nodes_.Count(); }
  // False for a handle outside the table and for a deleted record: a freed one, one kept for
  // its id, or one that names a parent it no longer hangs from.
  bool IsLiveNode(uint32_t handle);
  // The node's parent id, own id and key; all zero with the empty key for 0.
  NodeDescription DescribeNode(uint32_t handle);

  // --- Id index ---
  // Position of id in the id index.
  int32_t FindIdPos(const NodeId& id, bool& found);
  // The node of id (0 for the null id). A known node takes a key with non-zero low 30 bits and
  // a non-zero parent (never one inside its own subtree); an unknown id gets a new 'o' node,
  // in the child index when it has a parent.
  uint32_t NodeForId(uint32_t parent, uint32_t key, const NodeId& id);

  // --- Child index ---
  // Position of (parent, key, id) in the child index.
  int32_t FindInChildIndex(uint32_t parent, uint32_t key, const NodeId& id, bool& found);
  // Enters the node unless an entry with its parent, key and id is there; true.
  bool IndexNode(const stNode& record);
  // Removes the node's entry; false when it is not there under its current values.
  bool RemoveFromChildIndex(const stNode& record);
  // Moves the node under parent; false when the parent is unchanged or lies in the node's
  // own subtree, and for the null node and a freed record (the node keeps its parent).
  bool SetParent(stNode& record, uint32_t parent);
  // Whether the node of handle may hang under parent: false for the null node, a freed or
  // missing record, and a parent in the node's own subtree (the node itself included).
  bool CanHangUnder(uint32_t handle, uint32_t parent);
  // Position of the child named by a packed name (bit 31) or by a node handle.
  int32_t FindChild(uint32_t parent, uint32_t key, uint32_t nameOrHandle, bool& found);
  // Children of parent.
  int32_t ChildCount(uint32_t parent);
  // Children of parent under key.
  int32_t ChildCountByKey(uint32_t parent, uint32_t key);
  // The children of parent, skipping an entry that is the parent itself.
  ChildSpan ChildRange(uint32_t parent);
  // The children of parent under key, or those of the holder node for (parent, key).
  ChildSpan ChildrenByKey(uint32_t parent, uint32_t key);
  // Position just past the children under key (past all children for the null name).
  int32_t ChildEndByKey(uint32_t parent, uint32_t key);
  // Node number at position i of the child index, 0 outside.
  uint32_t ChildAt(int32_t i) const;

  // --- Node creation ---
  // The child of parent under key with the placeholder id of (parent, name), made when
  // missing (found tells); 0 for a name that is not packed.
  uint32_t AddNodeRecord(uint32_t parent, uint32_t key, uint32_t name, bool& found);
  // A packed name goes to AddNodeRecord; a key-form handle names an existing node, which moves
  // under parent and key when they differ (0 for a freed record).
  uint32_t CreateNode(uint32_t parent, uint32_t key, uint32_t nameOrHandle, bool& found);
  // Makes or moves a node: with handle 0 the node named (a name with zero low 30 bits: a fresh
  // node) is made or found under parent and key and stored into handle; an existing handle
  // moves under parent. The node takes kind (a deleted node keeps 'x'). True.
  bool SetNode(uint32_t& handle, uint32_t key, uint32_t nameOrHandle, uint8_t kind,
               uint32_t parent);
  // The child of parent under key named by name, made when missing (with append always made,
  // as 'o'); with parent 0 a root of kind is made first and stored into parent.
  uint32_t FindOrAddChild(uint32_t& parent, uint32_t key, uint32_t name, uint8_t kind,
                          bool append);
  // Deletes every child of the node.
  void ClearChildren(uint32_t handle);
  // Deletes the node (its children first when recursive): out of the child index, its runs
  // back to the pools, the record of a placeholder-id node freed. A child entry that names the
  // null node, a node whose parent is another, or a node met before on the walk is damage: it
  // leaves the index and its node stays. True.
  bool DeleteNode(uint32_t handle, bool recursive = true);

  // Frees the node record of number (see NodeTable::FreeSlot); false outside the table.
  bool FreeNodeSlot(uint32_t number);
  // Node a takes node b's id and the id index leads that id to a (a's own id leaves it); false
  // for b = 0, b = a, either node missing or either id a placeholder.
  bool MergeIds(uint32_t a, uint32_t b);

  // --- Node keys ---
  // 0 (found) for the primary key, else 1 + the position among the further keys.
  int32_t FindKeyPos(const stNode& record, uint32_t key, bool& found);
  bool HasKey(const stNode& record, uint32_t key);
  // True at the first key of the list the node carries.
  bool HasAnyKey(const stNode& record, std::span<const uint32_t> keys);
  // Gives the node the key: -1 for an empty key or no node; 0 for the primary key (taken as
  // primary when the node has none); else its position among the further keys.
  int32_t AddKey(uint32_t handle, uint32_t key);
  // Position 0 sets the primary key, others insert a further key; false for an empty key.
  bool InsertKey(stNode& record, int32_t position, uint32_t key);
  // Further key i of the node (0 when none).
  uint32_t FurtherKeyAt(const stNode& record, uint32_t i);

  // --- Members ---
  // A member of key (bit 30 ignored), or none.
  CJValue* FindMember(const stNode& record, uint32_t key);
  // Position of a member of key in the node's run.
  int32_t FindMemberIndex(const stNode& record, uint32_t key, bool& found);
  int32_t FindMemberIndexOf(uint32_t handle, uint32_t key, bool& found);
  // Position just after the members of key; found when the member there carries key.
  int32_t FindMemberPos(const stNode& record, uint32_t key, bool& found);
  // Position of the first member whose key is not below key.
  int32_t MemberLowerBound(const stNode& record, uint32_t key);
  // Member i, or none.
  CJValue* MemberAt(const stNode& record, int32_t i);
  // Stores value by its key: with append after the members of its key, else over the member
  // of its key or at its sorted place. Its position, -1 when the pool cannot grow.
  int32_t SetMember(stNode& record, const CJValue& value, bool append);
  // Overwrites member i after clearing its payload; i, or -1 outside the run.
  int32_t SetMemberAt(stNode& record, int32_t i, const CJValue& value);
  // Inserts value at i; i, or -1 without a value or when the pool cannot grow.
  int32_t InsertMemberAt(stNode& record, int32_t i, const CJValue* value);
  // Removes member i; false when i is outside the run.
  bool RemoveMemberAt(stNode& record, int32_t i);
  // Position of the member equal to value among those of its key, searched from the last down.
  int32_t FindMemberValue(const stNode& record, const CJValue& value, bool& found);

  // --- Values into nodes (core/store/CMMValPoolValues.cpp) ---
  // SetMember into the node of handle; -1 (nothing stored) for the shared empty node and a
  // deleted node.
  int32_t SetMemberIfLive(uint32_t handle, const CJValue& value, bool append);
  // True for handle 0, out of range, and a node whose members are all empty and whose child
  // nodes are all empty by this test; a deleted or removed node is not empty.
  bool IsNodeEmpty(uint32_t handle);

  // --- Value streams into the store (core/store/CMMValPoolStreams.cpp) ---
  // Merges the stream's items from item start on under the store lock: group items name or make
  // nodes, value items become their members (see StreamMerge). id receives the id of the last
  // wrapper closed by its own END (zeros when none). With notify and a target, each stored or
  // removing value posts a notification. False when the cursor cannot be placed on start.
  bool LoadStream(CValStreamCursor& cursor, int32_t start, NodeId& id, uint64_t target,
                  bool notify, std::u16string_view basePath);
  // The same over the items from the reader's current one to its end.
  bool LoadStreamFromReader(const CValStreamReader& reader, NodeId& id, uint64_t target,
                            bool notify, std::u16string_view basePath);
  // The same over the writer's items from item start on.
  bool LoadStreamFromWriter(const CValStreamWriter& writer, int32_t start, NodeId& id,
                            uint64_t target, bool notify, std::u16string_view basePath);
  // Merges into the node of target (an object root made for 0) from item position on (values
  // below 1: the first), up to the END that closes the outermost group; position receives the
  // number of the item after it. No notifications. False when the cursor cannot be placed.
  bool LoadStreamInto(uint32_t& target, CValStreamCursor& cursor, int32_t& position,
                      std::u16string_view basePath);
  // The node of the innermost group open at item n (the first n items walked from the start,
  // their nodes made as a merge would); 0 when none.
  uint32_t NodeAtItem(CValStreamCursor& cursor, int32_t n);
  // Merges the change journal from item start on, without notifications; false when the store
  // has no root node.
  bool ApplyJournal(int32_t start, std::u16string_view basePath);

  // Node table, indexes and pools, for checks.
  NodeTable<stNode>& Nodes() { return nodes_; }
  const NodeTable<stNode>& Nodes() const { return nodes_; }
  const CMMArray<uint32_t>& IdIndex() const { return idIndex_; }
  const CMMArray<uint32_t>& ChildIndex() const { return childIndex_; }
  CMMDataPool<CJValue>& Members() { return members_; }
  const CMMDataPool<CJValue>& Members() const { return members_; }
  CMMDataPool<enS>& Keys() { return keys_; }
  const CMMDataPool<enS>& Keys() const { return keys_; }

 private:
  struct ChildKey;
  // What the child index orders by, kept beside each entry so that searches read no record:
  // parent, key with bit 30 cleared, id.
  struct ChildEntry {
    uint32_t parent;
    uint32_t key;
    NodeId id;
  };
  void MakeNullNode();
  stNode* Record(uint32_t number) const { return nodes_.RecordAt(static_cast<int32_t>(number)); }
  static int ChildOrder(const ChildKey& key, const ChildEntry& entry);
  // Enters the node at position i of the child index; false when the index cannot grow and for
  // the null node or a freed record, which never enter it.
  bool InsertChildAt(int32_t i, const stNode& record);
  bool RemoveChildAt(int32_t i);
  void FreeChildIndex();
  int32_t LowerBound(uint32_t parent, uint32_t key, bool anyKey);
  bool LiesBelow(uint32_t candidate, uint32_t node);
  // Moves the node to (parent, key) in the child index; `enter` enters it even when it was not.
  void Rekey(stNode& record, uint32_t parent, uint32_t key, bool enter);
  void DeleteOne(uint32_t number);

  NodeTable<stNode> nodes_;
  CMMArray<uint32_t> idIndex_{true};
  CMMArray<uint32_t> childIndex_{true};
  CMMArray<ChildEntry> childEntries_;  // position for position with childIndex_
  CMMDataPool<CJValue> members_;
  CMMDataPool<enS> keys_;
  uint32_t root_ = 0;
  bool released_ = false;
  stNode empty_{};
};
