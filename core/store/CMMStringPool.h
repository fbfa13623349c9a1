#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/memory/CMMArray.h"

// The store's texts: zero-terminated UTF-16 texts back to back in one array, each named by the
// index of its first unit (index 0 is the empty text). Texts shorter than 25 units are stored
// once and share their index; longer ones are appended every time. Every operation takes the
// store lock; a returned pointer stays valid while the caller holds it.
class CMMStringPool {
 public:
  // Texts of at least this many units are never shared.
  static constexpr int32_t kLongText = 25;

  CMMStringPool();

  // The index of the text: at most `length` units (negative: all), ending early at a zero unit.
  // 0 for an empty text and when the array cannot grow.
  uint32_t Intern(const char16_t* text, int32_t length);
  uint32_t Intern(std::u16string_view text) {
    return Intern(text.data(), static_cast<int32_t>(text.size()));
  }

  // The zero-terminated text at index, none for 0 and out of range.
  const char16_t* TextAt(uint32_t index) const;
  // The same, with its length in units up to the zero unit (0 when none).
  const char16_t* TextAt(uint32_t index, int32_t& length) const;
  // Length in units of the text at index (0 for index 0).
  int32_t TextLength(uint32_t index) const;

  // Empties the pool down to its zero unit; earlier indices are void.
  void Reset();
  // Frees everything; afterwards the pool answers as an empty pool and stores nothing.
  void Release();

  // Units in the array, the leading zero unit included.
  int32_t UnitCount() const { return characters_.Count(); }
  // Changes at every Reset and Release, never the same for two states of any pool: indices
  // kept from another generation are void.
  uint32_t Generation() const { return generation_; }

 private:
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view text) const {
      return std::hash<std::u16string_view>{}(text);
    }
  };
  uint32_t Append(const char16_t* text, int32_t length);

  // Short texts -> their index. Stands for a character tree: the same indices, the same array.
  std::unordered_map<std::u16string, uint32_t, TextHash, std::equal_to<>> shortTexts_;
  CMMArray<char16_t> characters_;
  bool released_ = false;
  uint32_t generation_ = 0;
};
