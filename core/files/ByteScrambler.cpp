/*
 * Turns data into table bytes that each carry 1 to 7 bits, mixed with filler pairs, and back
 * again. Encode first cuts all the data into chunk bytes, then spends the room left in the output
 * on filler; Decode looks each byte up in the inverse table, drops the pairs and joins the bits.
 * The two agree only when they use the same permutation. The static helpers build and test tables
 * and draw random values, for which StartSodium must have succeeded.
 */
#include "core/files/ByteScrambler.h"

#include <sodium.h>

#include <bit>
#include <stdexcept>
#include <vector>

namespace {

void StartSodium() {
  // Runs once, on first use. sodium_init gives 1 when the library was already set up, so that
  // counts as success; a failure is remembered and makes every later call throw.
  static const bool started = sodium_init() >= 0;
  if (!started) throw std::runtime_error("libsodium could not be initialised");
}

// A uniform random number below `bound` (> 0).
uint32_t RandomBelow(uint32_t bound) {
  StartSodium();
  return randombytes_uniform(bound);
}

// Reads a byte string bit by bit, most significant bit first.
class BitSource {
 public:
  explicit BitSource(std::span<const uint8_t> data) : data_(data) {}

  size_t BitsLeft() const { return data_.size() * 8 - position_; }

  // The next `count` (<= BitsLeft()) bits as a number.
  uint32_t Take(int count) {
    uint32_t value = 0;
    for (int k = 0; k < count; ++k, ++position_) {
      value = value << 1 | ((data_[position_ / 8] >> (7 - position_ % 8)) & 1u);
    }
    return value;
  }

 private:
  std::span<const uint8_t> data_;
  size_t position_ = 0;
};

}  // namespace

ByteScrambler::ByteScrambler(const ScramblerTable& table)
    : table_(table), inverse_(Inverse(table)) {}

std::ptrdiff_t ByteScrambler::Encode(std::span<const uint8_t> data, std::span<uint8_t> out) const {
  std::vector<uint8_t> chunks;
  chunks.reserve(data.size() * 2 < out.size() ? data.size() * 2 : out.size());
  BitSource bits(data);
  while (bits.BitsLeft() > 0) {
    size_t size = 1 + RandomBelow(7);
    if (size > bits.BitsLeft()) size = bits.BitsLeft();
    if (chunks.size() == out.size()) return -1;
    const int s = static_cast<int>(size);
    // Sizes own separate ranges of positions: the 3-bit chunk 101 (value 5) goes to 8 - 2 + 5 =
    // 11, and 7-bit chunks end at 253, just below the markers.
    chunks.push_back(table_[(1u << s) - 2 + bits.Take(s)]);
  }
  const size_t m = chunks.size();
  // Cannot wrap, because the loop above stops before m exceeds the output size. With 11 bytes of
  // room and 4 chunks there are 3 pairs, 10 bytes are written and the odd one stays unused.
  const size_t pairs = (out.size() - m) / 2;
  size_t written = 0;
  size_t next = 0;  // next chunk byte to write
  auto copyChunks = [&](size_t count) {
    for (; count > 0 && next < m; --count) out[written++] = chunks[next++];
  };
  for (size_t pair = 0; pair < pairs; ++pair) {
    out[written++] = table_[kFirstMarker + RandomBelow(2)];
    out[written++] = table_[RandomBelow(256)];
    // No run is longer than m / pairs, so the runs may leave chunks over; the call after the loop
    // writes those.
    copyChunks(pairs >= m ? 1 : RandomBelow(static_cast<uint32_t>(m / pairs) + 1));
  }
  copyChunks(m);
  return static_cast<std::ptrdiff_t>(written);
}

std::ptrdiff_t ByteScrambler::Decode(std::span<const uint8_t> input, std::span<uint8_t> out) const {
  // Fewer than 8 bits stay here between chunks, so adding at most 7 completes at most one byte per
  // step.
  uint32_t pending = 0;  // bits not yet written, in the low `count` bits
  int count = 0;
  size_t written = 0;
  for (size_t i = 0; i < input.size(); ++i) {
    const uint32_t position = inverse_[input[i]];
    if (position >= kFirstMarker) {
      ++i;  // the byte after a marker carries nothing
      continue;
    }
    // Undoes the position formula: 11 + 2 = 13 is 4 bits wide, so the size is 3 and the value 13 -
    // 8 = 5.
    const int size = std::bit_width(position + 2) - 1;
    pending = pending << size | (position + 2 - (1u << size));
    count += size;
    if (count >= 8) {
      if (written == out.size()) return -1;
      count -= 8;
      out[written++] = static_cast<uint8_t>(pending >> count);
      pending &= (1u << count) - 1;
    }
  }
  if (count > 0) {
    if (written == out.size()) return -1;
    out[written++] = static_cast<uint8_t>(pending << (8 - count));
  }
  return static_cast<std::ptrdiff_t>(written);
}

std::ptrdiff_t ByteScrambler::TableFromSource(std::span<const uint8_t> source,
                                              std::span<uint8_t> table) {
  std::array<bool, 256> seen{};
  size_t filled = 0;
  size_t used = 0;
  while (filled < table.size()) {
    if (used == source.size()) return -1;
    const uint8_t byte = source[used++];
    if (seen[byte]) continue;
    seen[byte] = true;
    table[filled++] = byte;
  }
  return static_cast<std::ptrdiff_t>(used);
}

void ByteScrambler::RandomTable(std::span<uint8_t> table) {
  if (table.size() > 256) throw std::invalid_argument("ByteScrambler: more than 256 bytes");
  ScramblerTable all;
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
  // The first positions of a Fisher-Yates shuffle.
  for (size_t i = 0; i < table.size(); ++i) {
    // Swaps only with the part not yet handed out, so no byte can be drawn twice.
    std::swap(all[i], all[i + RandomBelow(static_cast<uint32_t>(256 - i))]);
    table[i] = all[i];
  }
}

ScramblerTable ByteScrambler::RandomTable() {
  ScramblerTable table;
  RandomTable(table);
  return table;
}

bool ByteScrambler::IsDistinct(std::span<const uint8_t> table) {
  std::array<bool, 256> seen{};
  for (uint8_t byte : table) {
    if (seen[byte]) return false;
    seen[byte] = true;
  }
  return true;
}

uint8_t ByteScrambler::AbsentByte(std::span<const uint8_t> bytes, uint8_t fallback) {
  if (bytes.empty()) return static_cast<uint8_t>(RandomBelow(256));
  std::array<bool, 256> present{};
  for (uint8_t byte : bytes) present[byte] = true;
  std::vector<uint8_t> absent;
  for (int value = 0; value < 256; ++value) {
    if (!present[value]) absent.push_back(static_cast<uint8_t>(value));
  }
  if (absent.empty()) return fallback;
  return absent[RandomBelow(static_cast<uint32_t>(absent.size()))];
}

int32_t ByteScrambler::RandomInRange(int32_t low, int32_t high) {
  if (low > high) throw std::invalid_argument("ByteScrambler: empty range");
  const uint64_t span = uint64_t(int64_t(high) - int64_t(low)) + 1;
  uint32_t offset = 0;
  // The full int32_t range has 2^32 values, one more than a bound can express; there 32 raw random
  // bits are already a uniform offset.
  if (span > UINT32_MAX) {
    StartSodium();
    randombytes_buf(&offset, sizeof offset);
  } else {
    offset = RandomBelow(static_cast<uint32_t>(span));
  }
  return static_cast<int32_t>(int64_t(low) + int64_t(offset));
}

ScramblerTable ByteScrambler::Inverse(const ScramblerTable& table) {
  ScramblerTable inverse = ClearedTable();
  for (int i = 0; i < 256; ++i) inverse[table[i]] = static_cast<uint8_t>(i);
  return inverse;
}

ScramblerTable ByteScrambler::ClearedTable() { return ScramblerTable{}; }
