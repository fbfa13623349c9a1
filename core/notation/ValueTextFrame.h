#pragma once

#include <cstdint>

// One open container of the text-notation reader.
struct ValueTextFrame {
  // The container's node (0: the document's root, made on first need); for a pending container
  // the enclosing node.
  uint32_t node = 0;
  // The key under which a pending container will be made (0xC0000000 when none).
  uint32_t key = 0xC0000000;
  // 'o' or 'v'.
  uint8_t kind = 'o';
  // 1 object, 2 list.
  uint8_t mode = 1;
  // The container's node is not made yet.
  uint8_t pending = 0;
  // The container must be made before a nested one.
  uint8_t owns = 0;
  // Writer mode: the container's group is turned into a deletion when it closes.
  uint8_t deleteOnClose = 0;
  // When the frame made its container: the number of its group item (writer mode) or 0 (store
  // mode); -1 otherwise.
  int32_t group = -1;
};
