#pragma once

#include <cstdint>

// Size steps of the memory manager. The rounding goes to the next multiple strictly above, so an
// exact multiple gains a whole step. Sizes are bytes; results are exact (64-bit) so that callers
// can refuse what does not fit the manager's 32-bit sizes.

inline constexpr uint64_t kSize64K = 65'536;           // heap step, bytes
inline constexpr uint64_t kSize16M = 16'777'216;       // mapping step and heap limit, bytes
inline constexpr uint64_t kMaxBlockSize = 0xFFFFFFFF;  // largest 32-bit size, bytes

// n with its low 16 bits cleared, plus 65,536 bytes.
constexpr uint64_t RoundUp64K(uint64_t n) { return (n & ~(kSize64K - 1)) + kSize64K; }

// n with its low 24 bits cleared, plus 16,777,216 bytes.
constexpr uint64_t RoundUp16M(uint64_t n) { return (n & ~(kSize16M - 1)) + kSize16M; }

// RoundUp64K(n), at most 4,194,304 bytes.
constexpr uint64_t ClampRoundUp64K(uint64_t n) {
  return RoundUp64K(n) < 4'194'304 ? RoundUp64K(n) : 4'194'304;
}

// RoundUp16M(n), at most 67,108,864 bytes.
constexpr uint64_t ClampRoundUp16M(uint64_t n) {
  return RoundUp16M(n) < 67'108'864 ? RoundUp16M(n) : 67'108'864;
}
