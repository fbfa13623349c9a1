#pragma once

#include <cstdint>
#include <type_traits>

// A 32-bit name key: a packed name of up to six letters (bit 31 set), a node key (bit 30 only:
// the low 30 bits a node handle), a plain number, or 0 for no key.
class enS {
 public:
  // The empty name, a packed name without letters.
  static constexpr uint32_t kEmpty = 0xC0000000;

  enS() = default;
  constexpr enS(uint32_t value) : value_(value) {}  // NOLINT: keys are plain words

  // The key word.
  constexpr uint32_t Value() const { return value_; }
  constexpr operator uint32_t() const { return value_; }  // NOLINT

 private:
  uint32_t value_ = 0;
};

static_assert(sizeof(enS) == 4 && std::is_trivially_copyable_v<enS>);
