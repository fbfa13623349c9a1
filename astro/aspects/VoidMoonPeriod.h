#pragma once

#include <cstdint>

// One void-of-course period of a century file, 32 bits: month in bits 28-31, day of the month
// in bits 23-27, start in bits 12-22 and length in bits 0-11.
struct VoidMoonPeriod {
  // Largest length that packs, minutes.
  static constexpr int kMaxLength = 4095;

  int month = 0;   // month of the start, 1..12
  int day = 0;     // day of the month of the start, 1..31
  int start = 0;   // start, minutes after midnight UT (0..1439)
  int length = 0;  // minutes from the start to the end (0..4095)

  // The fields of a packed period.
  static VoidMoonPeriod Unpack(uint32_t period);
  // The packed form; each field keeps only its own bits.
  uint32_t Pack() const;
};
