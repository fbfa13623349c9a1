#pragma once

#include <cstdint>

#include "core/store/NodeId.h"

// Placeholder ids of nodes that hang from their parent by a packed name: bytes 0-3 the name
// with both top bits set (little-endian), bytes 4-5 the parent handle's high 16 bits and 6-7 its
// low 16 bits (each little-endian), bytes 8-15 "ENS" and five zero bytes.

// The placeholder id of (parent, name).
NodeId MakeNameId(uint32_t parent, uint32_t name);
// The name and parent of a placeholder id; false (nothing written) for any other id and for
// one whose name lacks the two top bits.
bool ParseNameId(const NodeId& id, uint32_t& name, uint32_t& parent);
// True for a placeholder id: "ENS" and a zero byte in bytes 8-11, zeros in 12-15.
bool IsNameId(const NodeId& id);
// Points the parent half of a placeholder id at parent.
void SetNameIdParent(NodeId& id, uint32_t parent);
// True for an id of a node of its own: its third word has bits outside 0x00574E47 or its fourth
// word is not 0 (placeholder and all-zero ids are not real).
bool NodeIdIsReal(const NodeId& id);
