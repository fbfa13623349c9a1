#include "core/store/NodeIds.h"

#include "core/store/MemoryPools.h"
#include "platform/IdMaker.h"

void NewGuid(NodeId& id) {
  if (!platform::NewTimeBasedId(id)) id = platform::NewRandomId();
}

uint32_t NewNodeHandle() {
  NodeId id;
  NewGuid(id);
  return NodeHandleForId(id);
}

uint32_t NodeHandleForId(const NodeId& id) { return ValuePool().NodeForId(0, 0, id); }
