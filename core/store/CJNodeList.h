#pragma once

#include <cstdint>
#include <vector>

#include "core/memory/CMMArray.h"
#include "core/store/CJValue.h"
#include "core/store/TableDefinition.h"
#include "core/store/stNode.h"

// A cursor over the child nodes of a parent under one key, or, on the store's root node, over
// every node that carries the key (or a key of the list's table). The handles are a snapshot
// taken on demand until the next Reset. One thread at a time uses a list.
class CJNodeList {
 public:
  CJNodeList() = default;
  virtual ~CJNodeList() = default;
  CJNodeList(const CJNodeList&) = delete;
  CJNodeList& operator=(const CJNodeList&) = delete;

  // Sets parent and key, then Reset; the count.
  int32_t Open(uint32_t parent, uint32_t key);
  // Drops the handles, counts the children again, refreshes, stands on the first node; the
  // count.
  int32_t Reset();
  // The handle count when filled; 0 when closed or without parent; else the cached count,
  // computed when `recount` is set or the text field is empty.
  int32_t Count(bool recount = false);
  // The handles (filled on demand) and their count; none for a closed list.
  const uint32_t* Handles(int32_t& count);
  // Cursor 0; the handles (none when empty).
  const uint32_t* First();
  // Cursor on the last node; its handle (0 when none).
  uint32_t Last();
  // Fills the handles; their count.
  int32_t LoadAll();
  // A node is current, else the cursor moves to the first and tells whether there is one.
  bool HasCurrent();
  // The current node's record, or the shared empty node.
  stNode* CurrentNode();
  // The current node's value, or the empty node's.
  CJValue* CurrentValue();
  // The current node's value, or none.
  CJValue* CurrentValueOrNull();
  // The current node's member of key, when allowed; else the empty node's value.
  CJValue* GetField(uint32_t key);
  // Without the field filter every key; with it system keys and the field keys (bit 30 ignored).
  bool KeyAllowed(uint32_t key) const;
  // Drops the handles; count 0, closed cleared.
  void Free();
  bool IsOpen() const { return parent_ != 0 || handles_.Count() > 0; }
  bool HasNodes() { return Count() != 0; }
  // The table definition, or the shared default.
  const TableDefinition& Table() const { return table_ ? *table_ : DefaultTableDefinition(); }

  // Fields the owning layer sets.
  void SetTable(const TableDefinition* table) { table_ = table; }
  void SetClosed(bool closed) { closed_ = closed; }
  void SetFieldFilter(bool on, std::vector<uint32_t> keys) {
    fieldFilter_ = on;
    fieldKeys_ = std::move(keys);
  }
  uint32_t Parent() const { return parent_; }
  uint32_t Key() const { return key_; }
  uint32_t Current() const { return current_; }
  int32_t Cursor() const { return cursor_; }

 protected:
  // The owner's own refresh, called by Reset before it moves to the first node.
  virtual void Refresh() {}
  // True when the owner's text field is empty (a filter text suppresses the count).
  virtual bool TextFieldIsEmpty() const { return true; }

  // For the owning layer's filters and sorts: the handle array itself, whether it stands for
  // the list (a filled array, also an empty one, is what Count and Handles answer), the cursor
  // and the parent and key without counting or moving.
  CMMArray<uint32_t>& HandleArray() { return handles_; }
  bool IsFilled() const { return filled_; }
  void SetFilled(bool filled) { filled_ = filled; }
  void SetCursor(int32_t cursor, uint32_t current) {
    cursor_ = cursor;
    current_ = current;
  }
  void SetCachedCount(int32_t count) { cachedCount_ = count; }
  void SetParentAndKey(uint32_t parent, uint32_t key) {
    parent_ = parent;
    key_ = key;
  }

 private:
  CMMArray<uint32_t> handles_;
  bool filled_ = false;
  int32_t cachedCount_ = 0;
  uint32_t parent_ = 0;
  uint32_t current_ = 0;
  int32_t cursor_ = 0;
  std::vector<uint32_t> fieldKeys_;
  uint32_t key_ = 0;
  bool fieldFilter_ = false;
  bool closed_ = false;
  const TableDefinition* table_ = nullptr;
};
