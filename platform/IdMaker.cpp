#include "platform/IdMaker.h"

#include <sodium.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <utility>

namespace platform {

namespace {

// 100-ns intervals from 1582-10-15 to 1970-01-01.
constexpr uint64_t kGregorianToUnix = 0x01B21DD213814000ULL;
constexpr uint64_t kTimeMask = (uint64_t(1) << 60) - 1;

struct MakerState {
  std::mutex mutex;
  std::function<uint64_t()> source;
  uint64_t last = 0;
  bool seeded = false;
  uint16_t clockSequence = 0;
  uint8_t node[6] = {};
};

MakerState& State() {
  static MakerState state;
  return state;
}

std::atomic<bool> g_failing{false};

uint64_t RealTime() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100) +
         kGregorianToUnix;
}

void StartSodium() {
  if (sodium_init() < 0) std::abort();
}

}  // namespace

bool NewTimeBasedId(IdBytes& id) {
  if (g_failing.load()) return false;
  StartSodium();
  MakerState& state = State();
  std::lock_guard lock(state.mutex);
  if (!state.seeded) {
    randombytes_buf(state.node, sizeof state.node);
    state.node[0] |= 0x01;  // multicast bit: no hardware address
    state.clockSequence = static_cast<uint16_t>(randombytes_uniform(1u << 14));
    state.seeded = true;
  }
  uint64_t now = (state.source ? state.source() : RealTime()) & kTimeMask;
  if (now <= state.last) now = (state.last + 1) & kTimeMask;
  state.last = now;
  const uint32_t data1 = static_cast<uint32_t>(now);
  const uint16_t data2 = static_cast<uint16_t>(now >> 32);
  const uint16_t data3 = static_cast<uint16_t>(((now >> 48) & 0x0FFF) | 0x1000);
  for (int i = 0; i < 4; ++i) id[i] = static_cast<uint8_t>(data1 >> (8 * i));
  id[4] = static_cast<uint8_t>(data2);
  id[5] = static_cast<uint8_t>(data2 >> 8);
  id[6] = static_cast<uint8_t>(data3);
  id[7] = static_cast<uint8_t>(data3 >> 8);
  id[8] = static_cast<uint8_t>(0x80 | ((state.clockSequence >> 8) & 0x3F));
  id[9] = static_cast<uint8_t>(state.clockSequence);
  for (int i = 0; i < 6; ++i) id[10 + i] = state.node[i];
  return true;
}

IdBytes NewRandomId() {
  StartSodium();
  IdBytes id;
  randombytes_buf(id.data(), id.size());
  id[7] = static_cast<uint8_t>((id[7] & 0x0F) | 0x40);  // Data3's top nibble: version 4
  id[8] = static_cast<uint8_t>((id[8] & 0x3F) | 0x80);  // variant bits 10
  return id;
}

ScopedIdTime::ScopedIdTime(std::function<uint64_t()> source) {
  MakerState& state = State();
  std::lock_guard lock(state.mutex);
  previous_ = std::exchange(state.source, std::move(source));
}

ScopedIdTime::~ScopedIdTime() {
  MakerState& state = State();
  std::lock_guard lock(state.mutex);
  state.source = std::move(previous_);
}

ScopedIdMakerFailure::ScopedIdMakerFailure() { g_failing.store(true); }

ScopedIdMakerFailure::~ScopedIdMakerFailure() { g_failing.store(false); }

}  // namespace platform
