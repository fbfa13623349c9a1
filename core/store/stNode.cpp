#include "core/store/stNode.h"

#include "core/store/NameId.h"

bool stNode::SetParentWord(uint32_t parent) {
  value.SetWord(1, parent);
  if (IsNameId(id)) SetNameIdParent(id, parent);
  return true;
}
