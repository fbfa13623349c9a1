#pragma once

#include <cstdint>

// Measures time on the millisecond tick of platform/TickClock.h. Differences are taken modulo
// 2^32, so they stay right across the counter's wrap.
class CStopwatch {
 public:
  // Starts at the current tick.
  CStopwatch() { Start(); }

  // Takes the current tick as the start.
  void Start();
  // Takes the current tick as the start and returns it (milliseconds).
  uint32_t Restart();
  // Milliseconds since the start, modulo 2^32.
  uint32_t Elapsed() const;
  // Whole seconds since the start.
  uint32_t ElapsedSeconds() const { return Elapsed() / 1000; }
  // Whole minutes since the start.
  uint32_t ElapsedMinutes() const { return Elapsed() / 60000; }
  // The start tick (milliseconds).
  uint32_t StartTime() const { return start_; }

 private:
  uint32_t start_ = 0;
};
