#include "core/store/NodeRef.h"

#include "core/memory/StoreLock.h"
#include "core/store/NodeOperations.h"

CJValue* NodeRef::ChildObject(uint32_t keyHolder, bool make) const {
  StoreLockGuard lock;
  stNode* child = ChildObjectByKey(keyHolder, handle, make);
  return child ? &child->value : nullptr;
}
