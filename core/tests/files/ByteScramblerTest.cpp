/*
 * Checks a byte encoding that cuts data into short bit chunks, writes each as one byte through a
 * 256-entry table, and fills spare output room with two-byte filler pairs. The Encode and Decode
 * helpers hand the scrambler a buffer of a chosen size and cut it to the returned length; a
 * negative length means the result did not fit. Round trips use random tables, while the identity
 * table lets a test spell out codes as plain bytes. LayoutOf reverses the table to see where pairs
 * landed. The later tests cover the static helpers that build, check and invert tables or draw
 * random values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/files/ByteScrambler.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes RandomData(size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(n);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

// With this table code i is written as byte i, so a test can list chunk codes and markers directly
// as input bytes.
ScramblerTable IdentityTable() {
  ScramblerTable table;
  std::iota(table.begin(), table.end(), 0);
  return table;
}

// An empty vector comes back both for empty data and for a refusal, so a caller that must tell 0
// from -1 passes `result`.
Bytes Encode(const ByteScrambler& scrambler, const Bytes& data, size_t capacity,
             std::ptrdiff_t* result = nullptr) {
  Bytes out(capacity);
  std::ptrdiff_t length = scrambler.Encode(data, out);
  if (result != nullptr) *result = length;
  out.resize(length < 0 ? 0 : size_t(length));
  return out;
}

// Decodes into a buffer of exactly `capacity` bytes; none on -1.
std::optional<Bytes> Decode(const ByteScrambler& scrambler, const Bytes& input, size_t capacity) {
  Bytes out(capacity);
  std::ptrdiff_t length = scrambler.Decode(input, out);
  if (length < 0) return std::nullopt;
  // Checked before the resize, which would otherwise grow the vector with zeros and hide an
  // overlong length. The random inputs in TheDecoderStopsAtTheEndOfItsRoom rely on this check
  // alone.
  EXPECT_LE(size_t(length), capacity);
  out.resize(size_t(length));
  return out;
}

// The layout of an encoded output: the runs of chunk bytes after each filler pair.
struct Layout {
  size_t pairs = 0;
  size_t chunkBytes = 0;
  std::vector<size_t> runs;  // runs[k]: chunk bytes after pair k; runs[0] may come before any
  bool startsWithPair = false;
};

Layout LayoutOf(const ScramblerTable& table, const Bytes& out) {
  const ScramblerTable inverse = ByteScrambler::Inverse(table);
  Layout layout;
  layout.startsWithPair = !out.empty() && inverse[out[0]] >= ByteScrambler::kFirstMarker;
  // Without a leading pair nothing has opened a run yet, and runs.back() below needs one.
  if (!layout.startsWithPair) layout.runs.push_back(0);
  for (size_t i = 0; i < out.size();) {
    if (inverse[out[i]] >= ByteScrambler::kFirstMarker) {
      ++layout.pairs;
      layout.runs.push_back(0);
      // The second byte of a pair is skipped unread, since it may itself map to a marker and would
      // then be counted as another pair.
      i += 2;
    } else {
      ++layout.chunkBytes;
      ++layout.runs.back();
      ++i;
    }
  }
  return layout;
}

TEST(ByteScrambler, DecodingGivesTheDataBackForRandomTablesAndData) {
  std::mt19937 random(42);
  std::vector<size_t> sizes = {0, 1, 2, 3, 7, 8, 100, 1000, 4095, 4096};
  for (int i = 0; i < 20; ++i) sizes.push_back(random() % 4097);
  for (size_t n : sizes) {
    // The data can be reproduced from n, but the table is drawn anew for each size, so a failure
    // may not repeat on the next run.
    const ByteScrambler scrambler(ByteScrambler::RandomTable());
    const Bytes data = RandomData(n, uint32_t(n) + 3);
    // Room for chunks of one bit each, plus some pairs; and a tighter room when it fits.
    for (size_t capacity : {8 * n + 1 + n % 50, 2 * n + 10}) {
      std::ptrdiff_t length = 0;
      const Bytes out = Encode(scrambler, data, capacity, &length);
      if (length < 0) continue;  // the chunks came out too many for the tighter room
      EXPECT_EQ(Decode(scrambler, out, n), data) << n << " " << capacity;
    }
  }
}

TEST(ByteScrambler, TheEncoderRefusesTooSmallARoom) {
  const ByteScrambler scrambler(ByteScrambler::RandomTable());
  const Bytes data = RandomData(100, 1);
  // 800 bits need at least 115 chunks of at most 7 bits.
  for (size_t capacity : {0u, 1u, 50u, 114u}) {
    std::ptrdiff_t length = 0;
    Encode(scrambler, data, capacity, &length);
    EXPECT_EQ(length, -1) << capacity;
  }
  std::ptrdiff_t length = 0;
  // Empty data fits in an empty room, so the answer is 0 and not the -1 of a refusal.
  Encode(scrambler, {}, 0, &length);
  EXPECT_EQ(length, 0);
}

TEST(ByteScrambler, FillerPairsArePlacedAndCountedAsSpecified) {
  std::mt19937 random(7);
  int fewerPairs = 0, morePairs = 0;
  for (int round = 0; round < 300; ++round) {
    const ScramblerTable table = ByteScrambler::RandomTable();
    const ByteScrambler scrambler(table);
    const size_t n = random() % 300;
    // Rooms with more pairs than chunk bytes, and with fewer (about 2n chunk bytes on average).
    const size_t factor = std::vector<size_t>{8, 3, 2}[round % 3];
    const size_t capacity = factor * n + random() % (round % 2 ? 40 : 400);
    const Bytes data = RandomData(n, random());
    std::ptrdiff_t length = 0;
    const Bytes out = Encode(scrambler, data, capacity, &length);
    // Only the factors 3 and 2 may run out of room; with 8 there is a byte for each bit of data,
    // so a refusal fails the test below.
    if (length < 0 && factor < 8) continue;
    ASSERT_GE(length, 0);
    const Layout layout = LayoutOf(table, out);
    const size_t m = layout.chunkBytes;
    // An odd spare byte stays unused: with capacity 25 and m = 18 there are 7 spare bytes, hence 3
    // pairs and a length of 24.
    const size_t pairs = capacity - m >= 2 ? (capacity - m) / 2 : 0;
    ASSERT_EQ(layout.pairs, pairs) << round;
    EXPECT_EQ(size_t(length), m + 2 * pairs);
    if (pairs == 0) continue;
    ++(pairs < m ? fewerPairs : morePairs);
    EXPECT_TRUE(layout.startsWithPair);
    ASSERT_EQ(layout.runs.size(), pairs);
    // The last run is left out because it takes the remainder. With m = 10 and 3 pairs, the first
    // two runs hold at most 3 bytes each, so the last holds at least 4.
    for (size_t k = 0; k + 1 < pairs; ++k) {
      if (pairs >= m) {
        EXPECT_EQ(layout.runs[k], k < m ? 1u : 0u) << round << " pair " << k;
      } else {
        EXPECT_LE(layout.runs[k], m / pairs) << round << " pair " << k;
      }
    }
    // With at least as many pairs as chunk bytes, one byte follows each of the first m pairs and
    // the surplus pairs stand together at the end.
    if (pairs >= m) {
      EXPECT_EQ(layout.runs.back(), pairs == m ? 1u : 0u);
    }
  }
  // Guards the test itself: both branches above must have been reached often enough to mean
  // something.
  EXPECT_GT(fewerPairs, 30);
  EXPECT_GT(morePairs, 30);
}

// In these rows a chunk of k bits with value v has the code 2^k - 2 + v: 253 is 126 + 127 for
// seven set bits, and 6 + 5 is the three bits 101. Bits fill an output byte from the top down.
TEST(ByteScrambler, ChunkBytesStandForTheirBits) {
  const ByteScrambler identity(IdentityTable());
  struct Case {
    Bytes input;
    Bytes output;
  } cases[] = {
      {{253, 1}, {0xFF}},                      // 7 bits 1111111, then 1 bit 1
      {{0, 0, 0, 0, 0, 0, 0, 1}, {0x01}},      // eight 1-bit chunks
      {{2 + 2, 6 + 5, 30 + 0}, {0xA8, 0x00}},  // 10 101 00000: a byte and two bits
      {{1}, {0x80}},                           // a final incomplete byte keeps its bits on top
      {{6 + 5}, {0xA0}},
      {{254, 17, 1}, {0x80}},        // a pair carries nothing
      {{255, 254, 253, 1}, {0xFF}},  // the byte after a marker may itself be a marker
      {{254}, {}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(identity, c.input, 16), c.output);
  }
}

TEST(ByteScrambler, TheDecoderStopsAtTheEndOfItsRoom) {
  const ByteScrambler scrambler(ByteScrambler::RandomTable());
  const Bytes data = RandomData(500, 9);
  // 4500 bytes hold the worst case of 4000 one-bit chunks, so this encoding cannot be refused.
  const Bytes out = Encode(scrambler, data, 4500);
  EXPECT_EQ(Decode(scrambler, out, 500), data);
  // One byte too little gives a failure, not a shortened result.
  EXPECT_EQ(Decode(scrambler, out, 499), std::nullopt);
  EXPECT_EQ(Decode(scrambler, out, 0), std::nullopt);
  // Hostile input: every byte a 1-bit chunk, or the final incomplete byte one too many.
  const ByteScrambler identity(IdentityTable());
  // 80 one-bit chunks make exactly 10 bytes; an 81st bit starts an eleventh.
  EXPECT_EQ(Decode(identity, Bytes(80, 1), 9), std::nullopt);
  EXPECT_EQ(Decode(identity, Bytes(80, 1), 10), Bytes(10, 0xFF));
  EXPECT_EQ(Decode(identity, Bytes(81, 1), 10), std::nullopt);
  // Random input never passes the room (the buffer is exactly its size).
  std::mt19937 random(3);
  for (int i = 0; i < 200; ++i) {
    Decode(scrambler, RandomData(random() % 2000, random()), random() % 64);
  }
}

// The return value counts the source bytes read until the table is full, repeats included: three
// distinct bytes of "abacdab" take the four bytes "abac". Five cannot be found, which gives -1.
TEST(ByteScrambler, TableFromSourceTakesDistinctBytesInOrder) {
  const std::string source = "abacdab";
  struct Case {
    size_t n;
    std::ptrdiff_t used;
    std::string table;
  } cases[] = {
      {0, 0, ""}, {1, 1, "a"}, {2, 2, "ab"}, {3, 4, "abc"}, {4, 5, "abcd"}, {5, -1, ""},
  };
  for (const Case& c : cases) {
    Bytes table(c.n, '?');
    const Bytes bytes(source.begin(), source.end());
    EXPECT_EQ(ByteScrambler::TableFromSource(bytes, table), c.used) << c.n;
    if (c.used >= 0) {
      EXPECT_EQ(std::string(table.begin(), table.end()), c.table);
    }
  }
  Bytes full(256);
  const Bytes all = RandomData(100'000, 2);
  // 256 distinct bytes need at least 256 source bytes, and the bound also rules out -1.
  EXPECT_GT(ByteScrambler::TableFromSource(all, full), 255);
  EXPECT_TRUE(ByteScrambler::IsDistinct(full));
}

TEST(ByteScrambler, RandomTablesHoldDistinctBytes) {
  const ScramblerTable permutation = ByteScrambler::RandomTable();
  EXPECT_TRUE(ByteScrambler::IsDistinct(permutation));
  EXPECT_NE(permutation, ByteScrambler::RandomTable());
  std::set<uint8_t> firsts;
  for (int i = 0; i < 5000; ++i) {
    Bytes table(1 + i % 200);
    ByteScrambler::RandomTable(table);
    ASSERT_TRUE(ByteScrambler::IsDistinct(table));
    firsts.insert(table[0]);
  }
  // About 20 draws fall on each possible first byte, so a value that never appears points to a
  // biased table.
  EXPECT_EQ(firsts.size(), 256u);
  Bytes tooMany(257);
  EXPECT_THROW(ByteScrambler::RandomTable(tooMany), std::invalid_argument);
}

TEST(ByteScrambler, IsDistinctFindsARepeat) {
  struct Case {
    Bytes table;
    bool distinct;
  } cases[] = {
      {{}, true}, {{7}, true}, {{1, 2, 3}, true}, {{1, 2, 1}, false}, {{0, 0}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(ByteScrambler::IsDistinct(c.table), c.distinct);
  ScramblerTable table = IdentityTable();
  EXPECT_TRUE(ByteScrambler::IsDistinct(table));
  // The equal entries now sit at opposite ends, so comparing neighbours would not find them.
  table[255] = 0;
  EXPECT_FALSE(ByteScrambler::IsDistinct(table));
}

TEST(ByteScrambler, AbsentByteIsOneThatDoesNotOccur) {
  ScramblerTable all = IdentityTable();
  // The second argument is the answer when all 256 values occur; with a single gap, the gap must
  // win over it.
  EXPECT_EQ(ByteScrambler::AbsentByte(all, 77), 77);
  all[200] = 0;  // 200 is missing now
  EXPECT_EQ(ByteScrambler::AbsentByte(all, 77), 200);
  const Bytes some = RandomData(300, 5);
  const std::set<uint8_t> present(some.begin(), some.end());
  std::set<uint8_t> drawn, fromEmpty;
  for (int i = 0; i < 3000; ++i) {
    const uint8_t byte = ByteScrambler::AbsentByte(some, 0);
    EXPECT_EQ(present.count(byte), 0u);
    drawn.insert(byte);
    fromEmpty.insert(ByteScrambler::AbsentByte({}, 5));
  }
  // The choice among absent bytes must be random and reach each of them, not settle on the first
  // gap.
  EXPECT_EQ(drawn.size(), 256 - present.size());
  EXPECT_GT(fromEmpty.size(), 200u);
}

TEST(ByteScrambler, RandomInRangeIncludesBothEnds) {
  EXPECT_EQ(ByteScrambler::RandomInRange(5, 5), 5);
  std::set<int32_t> seen;
  for (int i = 0; i < 2000; ++i) {
    const int32_t value = ByteScrambler::RandomInRange(-3, 3);
    ASSERT_GE(value, -3);
    ASSERT_LE(value, 3);
    seen.insert(value);
  }
  EXPECT_EQ(seen.size(), 7u);
  std::set<bool> negative;
  for (int i = 0; i < 100; ++i) {
    // The full range has 2^32 values, a count that does not fit in 32 bits; seeing both signs
    // shows that the width did not collapse.
    negative.insert(ByteScrambler::RandomInRange(INT32_MIN, INT32_MAX) < 0);
  }
  EXPECT_EQ(negative.size(), 2u);
  EXPECT_THROW(ByteScrambler::RandomInRange(2, 1), std::invalid_argument);
}

TEST(ByteScrambler, InverseAndClearedTable) {
  const ScramblerTable table = ByteScrambler::RandomTable();
  const ScramblerTable inverse = ByteScrambler::Inverse(table);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(inverse[table[i]], i);
  const ScramblerTable cleared = ByteScrambler::ClearedTable();
  EXPECT_EQ(std::count(cleared.begin(), cleared.end(), 0), 256);
  // Not a permutation: a repeated byte takes its last position, an absent one 0.
  ScramblerTable repeated = IdentityTable();
  // Byte 3 now stands at positions 3 and 10, and byte 10 nowhere.
  repeated[10] = 3;
  const ScramblerTable partial = ByteScrambler::Inverse(repeated);
  EXPECT_EQ(partial[3], 10);
  EXPECT_EQ(partial[10], 0);
}

}  // namespace
