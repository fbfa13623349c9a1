#pragma once

#include "core/time/CDateTime.h"

// Helpers shared by the date-text tests.
namespace datetest {

inline constexpr bool AD = true;
inline constexpr bool BC = false;

// A validated moment of the given era.
inline CDateTime Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                      bool ad = AD) {
  CDateTime value(0);
  value.Set(year, month, day, hour, minute, second, ad, true);
  return value;
}

}  // namespace datetest
