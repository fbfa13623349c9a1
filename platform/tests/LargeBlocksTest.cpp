#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/LargeBlocks.h"

namespace {

TEST(LargeBlocks, LargeBlocksAreAlignedToHugePagesAndSmallOnesWork) {
  for (size_t bytes : {size_t(0), size_t(1), size_t(4096), platform::kHugePageBytes - 1,
                       platform::kHugePageBytes, platform::kHugePageBytes * 3 + 5}) {
    SCOPED_TRACE(bytes);
    void* block = platform::AllocateLargeBlock(bytes);
    ASSERT_NE(block, nullptr);
    if (bytes >= platform::kHugePageBytes) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % platform::kHugePageBytes, 0u);
    }
    std::memset(block, 0x5A, bytes);
    platform::FreeLargeBlock(block);
  }
  platform::FreeLargeBlock(nullptr);
}

TEST(LargeBlocks, AVectorOverTheAllocatorHoldsItsElements) {
  std::vector<uint64_t, platform::LargeBlockAllocator<uint64_t>> values;
  for (uint64_t i = 0; i < 1'000'000; ++i) values.push_back(i * 3);
  for (uint64_t i = 0; i < values.size(); i += 9973) EXPECT_EQ(values[i], i * 3);
  EXPECT_EQ(values.size(), 1'000'000u);
}

}  // namespace
