#include "platform/HeapTuning.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

TEST(HeapTuning, AReservedHeapIsBackedByHugePagesAndKeptAfterAFree) {
  // Each start places the heap elsewhere; where its end falls relative to a huge page differs.
  constexpr int kStarts = 200;
  for (int start = 0; start < kStarts; ++start) {
    const int status = std::system(VELMORA_HEAP_PROBE);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no huge pages on this system";
    ASSERT_EQ(WEXITSTATUS(status), 0) << "start " << start;
  }
}

#if defined(__SANITIZE_ADDRESS__)
TEST(HeapTuning, NothingIsReservedOfAHeapThatIsNotTheLibrarys) {
  // The sanitizer's allocator does not grow the C library's heap.
  EXPECT_FALSE(platform::ReserveHugePageHeap(size_t(1) << 20));
}
#endif
