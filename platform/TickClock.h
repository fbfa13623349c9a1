#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// Milliseconds of a steady clock cut to 32 bits, so the count wraps after about 49.7 days; or
// the count of the clock a test installed.
uint32_t TickMilliseconds();

// Installs a millisecond clock for the lifetime of the object; the previous one comes back
// afterwards.
class ScopedTickClock {
 public:
  // A clock that asks `source` each time (milliseconds).
  explicit ScopedTickClock(std::function<uint32_t()> source);
  ~ScopedTickClock();
  ScopedTickClock(const ScopedTickClock&) = delete;
  ScopedTickClock& operator=(const ScopedTickClock&) = delete;

 private:
  std::function<uint32_t()> previous_;
};

}  // namespace platform
