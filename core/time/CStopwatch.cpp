/*
 * Stores one tick as the start; Elapsed subtracts it from the current tick.
 */
#include "core/time/CStopwatch.h"

#include "platform/TickClock.h"

void CStopwatch::Start() { start_ = platform::TickMilliseconds(); }

uint32_t CStopwatch::Restart() {
  Start();
  return start_;
}

uint32_t CStopwatch::Elapsed() const { return platform::TickMilliseconds() - start_; }
