#pragma once

#include <cstdint>

#include "core/store/NodeId.h"

// A fresh id: time-based, or random when the time-based maker fails.
void NewGuid(NodeId& id);
// The node of a fresh id, made and entered in the id index (no parent).
uint32_t NewNodeHandle();
// The node of an id: 0 for the null id, the indexed node, else a node made for it.
uint32_t NodeHandleForId(const NodeId& id);
