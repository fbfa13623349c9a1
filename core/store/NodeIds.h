#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/store/NodeId.h"
#include "core/store/stNode.h"

// A fresh id: time-based, or random when the time-based maker fails.
void NewGuid(NodeId& id);
// The node of a fresh id, made and entered in the id index (no parent).
uint32_t NewNodeHandle();
// The node of an id: 0 for the null id, the indexed node, else a node made for it.
uint32_t NodeHandleForId(const NodeId& id);

// The node that carries id, 0 when none does (nothing made).
uint32_t IndexedNodeForId(const NodeId& id);
// The node of id under parent with key (see CMMValPool::NodeForId).
uint32_t NodeForIdWith(uint32_t parent, const NodeId& id, uint32_t key);
// The short id of a 64-bit number: Data1 = n >> 32, Data2 = (n >> 16) & 0xFFFF, Data3 = n &
// 0xFFFF, the last 8 bytes zero.
NodeId IdFromInt64(uint64_t n);
// The node of n id bytes: 16 or more the first 16; at most 8 a little-endian number read as a
// short id; 9 to 15 the null id (0).
uint32_t NodeHandleForIdBytes(const uint8_t* bytes, int n);
// The node of an id text: "" gives 0; a "-" among the first 32 characters reads the dashed form
// (0 when it is not exactly that form); else the hex digits among the first 32 characters fill
// the bytes, two characters a byte. A node is made for an id that none carries.
uint32_t NodeHandleForIdText(std::u16string_view text);
// The node's real id into id; false (nothing copied) for a placeholder id or no node.
bool NodeIdOf(uint32_t handle, NodeId& id);
// The id the node carries, a placeholder id too; zeros for 0 and handles outside the store.
NodeId StoredIdOf(uint32_t handle);
// The id as dashed text or as 32 lower-case hex digits in stored order.
void IdToText(bool dashed, const NodeId& id, std::u16string& text);
// IdToText of the node's id, or "" when it has none.
void IdText(uint32_t handle, std::u16string& text, bool dashed);
// The 32 hex digits into buffer (no terminator), or a zero first byte when the node has no id.
void IdTextBuf(uint32_t handle, char* buffer);
// The 32 hex digits as 8-bit text, or "".
void IdTextA(uint32_t handle, std::string& text);
// The 32 hex digits of id as 8-bit text.
void IdToHexA(const NodeId& id, std::string& text);
// 0 … 15 for a hex digit, 255 otherwise.
int IdHexValue(uint32_t character);
// 16 zero bytes.
void NilGuid(NodeId& id);
// The node's record (the shared empty node for 0 and out of range).
stNode* NodeRecord(uint32_t handle);
// The record of the store's root node.
stNode* RootNodeRecord();
// The node of `top` at the top of the store, then the node of id under it with key (both found
// or made).
uint32_t NodeForIdUnder(const NodeId& top, const NodeId& id, uint32_t key);
// 0 … 15 for a hex digit, 255 otherwise (the path readers' name for IdHexValue).
inline int HexDigitValue(uint32_t character) { return IdHexValue(character); }
