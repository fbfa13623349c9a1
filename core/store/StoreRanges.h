#pragma once

#include <cstdint>
#include <map>

#include "core/store/CJValue.h"
#include "core/store/stNode.h"

// The children of a parent that carry a key: pointer to the first handle in the child index
// (valid while the caller holds the store lock) and their count.
struct ChildRange {
  const uint32_t* first = nullptr;
  int32_t count = 0;
  uint32_t parent = 0;
  uint32_t key = 0;
  // Fills the range (through the holder node when there is one); empty without parent.
  void Init(uint32_t parentHandle, uint32_t childKey);
};

// The members of a node that carry a key.
struct MemberRange {
  CJValue* first = nullptr;
  int32_t count = 0;
  uint32_t node = 0;
  // Fills the range; empty without node.
  void Init(uint32_t nodeHandle, uint32_t key);
};

// A counted array of node handles or of typed values.
struct HandleArray {
  const uint32_t* data = nullptr;
  int32_t count = 0;
};
struct ValueArray {
  CJValue* data = nullptr;
  int32_t count = 0;
};

// An iterator over a handle array with an optional lookup map.
struct IdSetIter {
  const HandleArray* array = nullptr;
  bool flag = false;
  std::map<uint32_t, int32_t> lookup;
  int32_t count = 0;
  int32_t position = 0;
  // Over array (count 0 without one), an empty lookup map, position 0.
  void Init(const HandleArray* handles, bool setFlag);
};

// The record of handle i, or none for i outside the array or an array without data.
stNode* HandleArrayNode(const HandleArray& array, int32_t i);
// Value i, or none for i outside the array.
CJValue* ValueArrayAt(const ValueArray& array, int32_t i);
