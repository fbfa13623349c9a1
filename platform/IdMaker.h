#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace platform {

// 16 id bytes in the GUID layout: Data1 (u32), Data2 and Data3 (u16) little-endian, then Data4.
using IdBytes = std::array<uint8_t, 16>;

// A time-based id (version 1): the time in 100-ns intervals since 1582-10-15 00:00 UTC, kept
// strictly rising within the process, a 14-bit clock sequence and a node number drawn once per
// process from libsodium with the multicast bit set (never a hardware address). False when the
// maker fails (only when a test makes it).
bool NewTimeBasedId(IdBytes& id);

// A random id (version 4) from libsodium.
IdBytes NewRandomId();

// The time source of NewTimeBasedId for the lifetime of the object (100-ns intervals since
// 1582-10-15 00:00 UTC); for tests.
class ScopedIdTime {
 public:
  explicit ScopedIdTime(std::function<uint64_t()> source);
  ~ScopedIdTime();
  ScopedIdTime(const ScopedIdTime&) = delete;
  ScopedIdTime& operator=(const ScopedIdTime&) = delete;

 private:
  std::function<uint64_t()> previous_;
};

// Makes NewTimeBasedId fail for the lifetime of the object; for tests.
class ScopedIdMakerFailure {
 public:
  ScopedIdMakerFailure();
  ~ScopedIdMakerFailure();
  ScopedIdMakerFailure(const ScopedIdMakerFailure&) = delete;
  ScopedIdMakerFailure& operator=(const ScopedIdMakerFailure&) = delete;
};

}  // namespace platform
