#pragma once

#include <array>
#include <cstdint>

#include "astro/sky/CAstroData.h"
#include "astro/sky/SkyState.h"

// A packed year of a century file (685 bytes): the start state, whose byte 8 holds the capacity
// field k in bits 2-6, then 75 groups of four event words and a byte of four 2-bit kinds. An
// event word holds the minutes since the previous event in bits 0-11 and the body in bits 12-15.
class CAstroYearClose : public CAstroData {
 public:
  // Size of the packed body in bytes.
  static constexpr int kSize = 685;
  // Largest number of event slots.
  static constexpr int kSlots = 300;
  // Largest minutes field of an event.
  static constexpr int kMaxMinutes = 4095;

  // A zeroed year with k = 30 (capacity 270).
  CAstroYearClose();

  bool IsOpen() const override { return false; }
  // 300 - k.
  int EventCount() const override;
  // Index outside 0..299 throws std::invalid_argument.
  void ReadEvent(int index, int& minutes, int& body, int& kind) const override;
  // Stores the low 12 bits of `minutes`, 4 bits of `body` and 2 bits of `kind`, and lowers k so
  // that the capacity covers `index`. Index outside 0..299 throws std::invalid_argument.
  void WriteEvent(int index, int minutes, int body, int kind) override;
  uint8_t* Data() override { return body_.data(); }
  const uint8_t* Data() const { return body_.data(); }

  // The capacity field k (0..31).
  int Capacity() const;
  // The state at 1 January 00:00 UT, capacity bits included.
  SkyState StartState() const;
  // Stores the start state, keeping the capacity field.
  void SetStartState(const SkyState& state);

 private:
  std::array<uint8_t, kSize> body_{};
};

// Zeroes a packed body of 685 bytes and sets k = 30.
void ClearPackedYear(uint8_t* body);
