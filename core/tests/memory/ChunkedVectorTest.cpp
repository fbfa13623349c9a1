// The chunked sequence: the same contents as a deque under a seeded mix of appends and
// removals, addresses that stay on append, and few chunks for a reserved count.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "core/memory/ChunkedVector.h"

namespace {

// Walks the sequence and also indexes it, comparing addresses, so both ways must reach the same
// element across chunk borders. The final count shows that the walk neither stops early nor runs
// on.
void ExpectSame(const ChunkedVector<std::string>& chunked, const std::deque<std::string>& plain) {
  ASSERT_EQ(chunked.size(), plain.size());
  EXPECT_EQ(chunked.empty(), plain.empty());
  size_t i = 0;
  for (const std::string& element : chunked) {
    EXPECT_EQ(element, plain[i]);
    EXPECT_EQ(&element, &chunked[i]);
    ++i;
  }
  EXPECT_EQ(i, plain.size());
}

TEST(ChunkedVector, HoldsWhatADequeHoldsUnderAppendsAndRemovals) {
  // Seven appends to three removals over 3000 steps leave about 1,200 elements, so even the
  // reservation of 500 is outgrown.
  for (const size_t reserved : {size_t(0), size_t(1), size_t(37), size_t(500)}) {
    SCOPED_TRACE(reserved);
    std::mt19937 random(unsigned(reserved) + 5);
    ChunkedVector<std::string> chunked;
    std::deque<std::string> plain;
    chunked.reserve(reserved);
    for (int step = 0; step < 3000; ++step) {
      const unsigned pick = random() % 10;
      // An empty sequence gets an append, which also keeps the remainder by its size below from
      // dividing by zero.
      if (pick < 7 || plain.empty()) {
        // Up to 39 extra characters mix short strings with long ones, so elements that own
        // separate memory are moved and destroyed too.
        const std::string text = "record " + std::to_string(step) + std::string(step % 40, 'x');
        chunked.push_back(text);
        plain.push_back(text);
      } else {
        const size_t index = random() % plain.size();
        chunked.erase(index);
        plain.erase(plain.begin() + std::ptrdiff_t(index));
      }
      if (step % 500 == 0) ExpectSame(chunked, plain);
    }
    ExpectSame(chunked, plain);

    const ChunkedVector<std::string> copy(chunked);
    ExpectSame(copy, plain);
    ChunkedVector<std::string> moved(std::move(chunked));
    ExpectSame(moved, plain);
    EXPECT_TRUE(chunked.empty());  // NOLINT: a moved-from sequence is left empty
    moved[0] = "changed";
    plain[0] = "changed";
    ExpectSame(moved, plain);
    // The copy has elements of its own and does not see the change made through the moved
    // sequence.
    EXPECT_NE(copy[0], "changed");
    moved.clear();
    EXPECT_TRUE(moved.empty());
    // Clearing gives the chunks back as well, and the next append starts anew.
    EXPECT_EQ(moved.capacity(), 0u);
    moved.push_back("again");
    EXPECT_EQ(moved[0], "again");
  }
}

// Each address is taken right after its append and checked after the last one. A std::vector would
// fail here, as it moves its elements when it grows.
TEST(ChunkedVector, AppendsKeepTheAddressesOfTheElementsBefore) {
  ChunkedVector<std::string> chunked;
  std::vector<const std::string*> addresses;
  for (int i = 0; i < 1000; ++i) {
    chunked.push_back(std::to_string(i));
    addresses.push_back(&chunked[size_t(i)]);
  }
  for (size_t i = 0; i < addresses.size(); ++i) {
    EXPECT_EQ(addresses[i], &chunked[i]);
    EXPECT_EQ(*addresses[i], std::to_string(i));
  }
}

TEST(ChunkedVector, AReservedCountFillsOneChunkOfAtMostEightMegabytes) {
  ChunkedVector<std::string> chunked;
  chunked.reserve(10000);
  EXPECT_EQ(chunked.capacity(), 0u);  // nothing allocated before the first element
  for (int i = 0; i < 10000; ++i) chunked.push_back("x");
  EXPECT_EQ(chunked.capacity(), 10000u);
  EXPECT_EQ(&chunked[9999], &chunked[0] + 9999);  // one chunk holds them all
  chunked.push_back("y");
  EXPECT_EQ(chunked.capacity(), 15000u);  // then half of what is stored
  EXPECT_EQ(chunked[10000], "y");

  struct Big {
    char bytes[512 << 10];
  };
  // 8 MB divided by 512 KB gives 16 elements.
  static_assert(ChunkedVector<Big>::kMaxChunk == 16);
  ChunkedVector<Big> big;
  // The reservation outlives the first chunk. Growing by half of what is stored would give 24
  // after 16 and 48 after 32; the reserved 40 gives 32 and then exactly 40.
  big.reserve(40);
  for (int i = 0; i < 40; ++i) {
    big.push_back(Big{});
    big[size_t(i)].bytes[0] = char(i);
    // Chunks of 16, 16 and the 8 left.
    EXPECT_EQ(big.capacity(), i < 16 ? 16u : i < 32 ? 32u : 40u);
  }
  for (int i = 0; i < 40; ++i) EXPECT_EQ(big[size_t(i)].bytes[0], char(i));
}

}  // namespace
