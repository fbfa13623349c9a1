#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

class CJValue;

// A member path: the handle of a node, an index, and up to four name keys from the outermost
// member (unused places hold the empty name 0xC0000000). An address value carries one in its
// six payload words.
struct CJPath {
  // Handle of the node the path starts at.
  uint32_t handle;
  // Index of the reference (0: none).
  uint32_t index;
  // Member keys, outermost first.
  uint32_t keys[4];

  // Both words 0, the four keys empty.
  void Clear();
  // A copy of source.
  void Assign(const CJPath& source);
  // The six payload words of a reference value ('a', 'n', 'u'), true; any other value clears
  // the path and answers false.
  bool FromValue(const CJValue& value);
  bool SetFromValue(const CJValue& value) { return FromValue(value); }
  // All four keys are null names (bit 30 ignored).
  bool IsEmpty() const;
  bool FirstKey() const { return IsEmpty(); }
  // The four keys compared in turn, bit 30 cleared.
  bool Equals(const CJPath& other) const;
  bool Less(const CJPath& other) const;
  // Stores key in the first null slot; false when all four are used.
  bool AddKey(uint32_t key);
  // Clears the path and packs the first four "."-separated names of text into the keys.
  void Parse(std::u16string_view text);
  // The names joined by ".", up to the first empty name.
  std::u16string ToText() const;
};

static_assert(sizeof(CJPath) == 24 && std::is_trivially_copyable_v<CJPath>);

// -1, 0 or 1: handle, index, then the keys (bit 30 cleared), unsigned.
int ComparePaths(const CJPath& a, const CJPath& b);
