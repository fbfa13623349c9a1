#pragma once

#include <cstdint>
#include <vector>

#include "core/store/CJValue.h"
#include "core/store/stNode.h"

// Node helpers of the record-base layer over the process's value store; each takes the store
// lock.

// The first child node of parent under key; the shared empty node when there is none.
stNode* ChildNodeByKey(uint32_t parent, uint32_t key);
// The child handles of the node, in child-index order (none for 0).
std::vector<uint32_t> ChildList(uint32_t handle);
// Node a takes node b's id and the id leads to a (CMMValPool::MergeIds); false for b = 0,
// b = a or a placeholder id.
bool IdMerge(uint32_t a, uint32_t b);
// The key of a placeholder node: its id's first word; of another node the key form of its
// handle (bit 30 set); 0xC0000000 for handle 0.
uint32_t NodeKeyOf(const stNode& node);
// The node has an id of its own (not a placeholder or all-zero id).
bool NodeHasRealId(const stNode& node);
// A value of a reference kind ('a', 'n' or 'u') naming the node of handle in word 0, under key.
CJValue NodeRefValue(uint8_t kind, uint32_t handle, uint32_t key);
// Appends a reference member (kind 'n', word 0 the target's handle) under key; with handle 0 an
// object root is made first and stored there. Nothing for a deleted node; true when appended.
bool AddRefMember(uint32_t& handle, uint32_t key, uint32_t target);
