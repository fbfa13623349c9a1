#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// A table of 256 byte values; a scrambler needs a permutation of all of them.
using ScramblerTable = std::array<uint8_t, 256>;

// Byte substitution with random chunking. This is obfuscation, not encryption: the table is a
// fixed permutation and the chunking hides nothing from anyone who has it or can guess it. Never
// use it to protect secrets, keys or passwords.
//
// The data is read as a bit string (most significant bit of each byte first) and cut into chunks
// of 1 to 7 bits, each chunk size drawn at random. A chunk of s bits with value v becomes the
// table byte at position 2^s - 2 + v (positions 0-253). The bytes at positions 254 and 255 start
// filler pairs: such a byte and the byte after it carry nothing. Random numbers come from
// libsodium.
class ByteScrambler {
 public:
  // Position of the first of the two marker bytes.
  static constexpr int kFirstMarker = 254;

  // Works with `table` (a permutation for the decoding to give the data back).
  explicit ByteScrambler(const ScramblerTable& table);

  // Writes the scrambled form of `data` to `out`. -1 when the chunks do not fit `out`. Else, when
  // at least two bytes of `out` remain after the m chunk bytes, (out.size() - m) / 2 filler pairs
  // are mixed in: each pair (a random marker byte and a random table byte) is followed by a run
  // of chunk bytes of random length 0 .. m / pairs (one byte when pairs >= m), and the bytes left
  // over follow the last pair. The result is the count of bytes written, m + 2 x pairs.
  std::ptrdiff_t Encode(std::span<const uint8_t> data, std::span<uint8_t> out) const;

  // Writes the data of the scrambled `input` to `out`, skipping filler pairs; a final incomplete
  // byte is written with the bits it has, from its top bit down. The count of bytes written, or
  // -1 as soon as a byte would go past the end of `out`.
  std::ptrdiff_t Decode(std::span<const uint8_t> input, std::span<uint8_t> out) const;

  // The table in use.
  const ScramblerTable& Table() const { return table_; }

  // Fills `table` with distinct bytes taken in order from `source`, repeats skipped. The count of
  // source bytes used, or -1 when the source ends first.
  static std::ptrdiff_t TableFromSource(std::span<const uint8_t> source, std::span<uint8_t> table);
  // Fills `table` (at most 256 bytes, else std::invalid_argument) with distinct random bytes.
  static void RandomTable(std::span<uint8_t> table);
  // A random permutation of all 256 byte values.
  static ScramblerTable RandomTable();
  // True when no byte occurs twice in `table`.
  static bool IsDistinct(std::span<const uint8_t> table);
  // A random byte value that does not occur in `bytes`: `fallback` when all 256 occur, any random
  // byte when `bytes` is empty.
  static uint8_t AbsentByte(std::span<const uint8_t> bytes, uint8_t fallback);
  // A random integer from `low` to `high`, both included; std::invalid_argument when low > high.
  static int32_t RandomInRange(int32_t low, int32_t high);
  // The position of each byte value in `table` (the last one when it occurs twice; 0 when absent).
  static ScramblerTable Inverse(const ScramblerTable& table);
  // A table of 256 zero bytes.
  static ScramblerTable ClearedTable();

 private:
  ScramblerTable table_;
  ScramblerTable inverse_;
};
