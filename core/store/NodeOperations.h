#pragma once

#include <cstdint>
#include <span>

#include "core/store/CJValue.h"
#include "core/store/stNode.h"

// Node operations by handle over the process's value store. Handles 0 and out of range give
// false, none or 0 (out of range: not below the node count). Each takes the store lock.

bool HasKeyByHandle(uint32_t handle, uint32_t key);
bool HasAnyKeyByHandle(uint32_t handle, std::span<const uint32_t> keys);
// A member of key, or none.
CJValue* FindNodeMember(uint32_t handle, uint32_t key);
// Member i, or none.
CJValue* MemberAtByHandle(uint32_t handle, int32_t i);
// The members that carry key: [first, end) of the node's run; their count.
int32_t MemberKeyRange(uint32_t handle, uint32_t key, int32_t& first, int32_t& end);
// Stores value by its key (see CMMValPool::SetMember); its position, -1 without node.
int32_t SetMemberByHandle(uint32_t handle, const CJValue& value, bool append);
// Inserts value at i; i, or -1.
int32_t InsertMemberAtByHandle(uint32_t handle, int32_t i, const CJValue* value);
// Removes member i; false when there is none.
bool RemoveMemberAtByHandle(uint32_t handle, int32_t i);
// Stores under key a text member of `length` units (-1: up to the zero unit) of kind 's', or of
// kind | 0x20 when kind is given; nothing into the shared empty node or a deleted node.
bool SetNodeText(uint32_t handle, const char16_t* text, int32_t length, uint32_t key,
                 uint8_t kind, bool append);
// The same; with handle 0 an 'o' root (empty key, parent 0) is made first and stored there.
bool SetTextMember(uint32_t& handle, const char16_t* text, int32_t length, uint32_t key,
                   bool append);
// A packed key that is neither a member key nor a child key of the object node: "AZ", "AY" …
// "AA", then "AZZ" … and "AZZZ" …; 0xC0000004 when all are taken or the node is no object.
uint32_t UniqueMemberKey(uint32_t handle);
// How many consecutive ancestors of the node carry the node's own key.
int32_t NodeSameKeyDepth(uint32_t handle);
// The topmost ancestor of the node (the node itself when it has no parent); 0 for no node.
uint32_t TopAncestor(uint32_t handle);

// The node's kind becomes kind unless it is deleted; with handle 0 a root of that kind is made
// (empty key, fresh id, no parent) and its handle stored there.
void SetNodeKind(uint32_t& handle, uint8_t kind);
// Removes the member of key; false when there is none.
bool NodeRemoveMember(uint32_t handle, uint32_t key);
// The child object of parent (0: the store's root node) under the key form of keyHolder
// (enS::FromCode), made when missing and make is set; none otherwise.
stNode* ChildObjectByKey(uint32_t keyHolder, uint32_t parent, bool make);
// Node a orders before node b in the child index: parent, key without bit 30, then id.
bool NodeLess(const stNode& a, const stNode& b);
