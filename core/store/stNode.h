#pragma once

#include <cstdint>
#include <type_traits>

#include "core/store/CJValue.h"
#include "core/store/NodeId.h"

// One 64-byte record of the store's node table. The node's own value holds its number in word 0,
// its parent handle in word 1, its key in its parent as the key and the node kind as the kind.
struct stNode {
  // The node's id (a GUID or a placeholder id).
  NodeId id;
  // The node's own typed value.
  CJValue value;
  // 1 for a deleted record kept for its id (it hangs nowhere); 0 again once it is placed anew.
  uint8_t deleted;
  // Unused, keeps the counts below aligned.
  uint8_t padding[2];
  // Start of the node's run in the member pool (0: no members).
  uint32_t firstMember;
  // Members in that run, sorted by key.
  uint32_t memberCount;
  // Start of the node's run of further keys in the key pool (0: none).
  uint32_t firstKey;
  // Further keys in that run, sorted.
  uint32_t keyCount;

  // The node's number (masked handle).
  uint32_t Number() const { return value.Word(0) & 0x3FFFFFFF; }
  // The parent's handle.
  uint32_t Parent() const { return value.Word(1); }
  // The key under which the node hangs from its parent.
  uint32_t Key() const { return value.Key(); }
  // Sets the parent word and, for a placeholder id, the id's parent half; true.
  bool SetParentWord(uint32_t parent);

  // Record fields through their definitions (core/store/stNodeFields.cpp; the record must be a
  // node of the process's store).
  // The key of the record's class: the key form of word 1 of the member under 0xC4990000;
  // else the table key of the first member whose field has source expressions and whose kind
  // is not null; the empty key when none.
  uint32_t ClassKey() const;
  // The field key of the record: null without a definition; a computed field evaluated; a
  // field with sources the first non-empty source when useSources is set (the stored member for
  // the class key), else the stored member for the class key only; without sources a copy of
  // the stored member (null when missing).
  CJValue GetField(uint32_t key, bool useSources) const;
};

static_assert(sizeof(stNode) == 64 && std::is_trivially_copyable_v<stNode>);
