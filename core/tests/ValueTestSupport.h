#pragma once

#include <cstdint>
#include <string_view>

#include "core/store/CJValue.h"

// Typed values shared by the value tests (the texts interned in the process's string pool).
namespace valuetest {

// A value of kind with words 0 and 1 and the empty key.
inline CJValue Make(uint8_t kind, uint32_t word0 = 0, uint32_t word1 = 0) {
  CJValue value = EmptyValue();
  value.SetKind(kind);
  value.SetWord(0, word0);
  value.SetWord(1, word1);
  return value;
}

// An integer value ('i').
inline CJValue Int(int64_t number) {
  CJValue value = Make('i');
  value.SetWord64(number);
  return value;
}

// A text value of kind.
inline CJValue Text(std::u16string_view text, uint8_t kind = 's') {
  CJValue value;
  value.InitTextKind(kind, text);
  return value;
}

}  // namespace valuetest
