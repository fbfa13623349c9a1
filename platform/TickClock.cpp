#include "platform/TickClock.h"

#include <chrono>
#include <mutex>
#include <utility>

namespace platform {
namespace {

std::mutex g_tickMutex;
std::function<uint32_t()> g_tickClock;  // empty: the steady clock

std::function<uint32_t()> Exchange(std::function<uint32_t()> next) {
  std::lock_guard lock(g_tickMutex);
  return std::exchange(g_tickClock, std::move(next));
}

}  // namespace

uint32_t TickMilliseconds() {
  std::function<uint32_t()> clock;
  {
    std::lock_guard lock(g_tickMutex);
    clock = g_tickClock;
  }
  if (clock) return clock();
  auto since = std::chrono::steady_clock::now().time_since_epoch();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

ScopedTickClock::ScopedTickClock(std::function<uint32_t()> source)
    : previous_(Exchange(std::move(source))) {}

ScopedTickClock::~ScopedTickClock() { Exchange(std::move(previous_)); }

}  // namespace platform
