#include "platform/HeapTuning.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

TEST(HeapTuning, AReservedHeapIsBackedByHugePagesAndKeptAfterAFree) {
  const int status = std::system(VELMORA_HEAP_PROBE);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no huge pages on this system";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

#if defined(__SANITIZE_ADDRESS__)
TEST(HeapTuning, NothingIsReservedOfAHeapThatIsNotTheLibrarys) {
  // The sanitizer's allocator does not grow the C library's heap.
  EXPECT_FALSE(platform::ReserveHugePageHeap(size_t(1) << 20));
}
#endif
