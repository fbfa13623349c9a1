#pragma once

#include <cstdint>

#include "core/store/CJValue.h"

// A node of the store named by its handle, as the record layer passes parents around.
struct NodeRef {
  // Handle of the node (0: the store's root node).
  uint32_t handle = 0;

  // The own value of the child object under the key form of keyHolder (see ChildObjectByKey),
  // made when missing and make is set; none otherwise.
  CJValue* ChildObject(uint32_t keyHolder, bool make) const;
};
