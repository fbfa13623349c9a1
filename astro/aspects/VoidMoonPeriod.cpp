/*
 * Converts between the packed 32-bit period and its fields; Unpack and Pack mirror each other, so
 * their shifts and masks must change together.
 */
#include "astro/aspects/VoidMoonPeriod.h"

VoidMoonPeriod VoidMoonPeriod::Unpack(uint32_t period) {
  VoidMoonPeriod fields;
  fields.month = static_cast<int>(period >> 28);
  fields.day = static_cast<int>((period >> 23) & 0x1F);
  fields.start = static_cast<int>((period >> 12) & 0x7FF);
  fields.length = static_cast<int>(period & 0xFFF);
  return fields;
}

// A length of 4096 would pack as 0.
uint32_t VoidMoonPeriod::Pack() const {
  return (static_cast<uint32_t>(month) & 0xF) << 28 | (static_cast<uint32_t>(day) & 0x1F) << 23 |
         (static_cast<uint32_t>(start) & 0x7FF) << 12 | (static_cast<uint32_t>(length) & 0xFFF);
}
