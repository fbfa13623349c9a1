#include "tools/common/YearWorkers.h"

#include <swephexp.h>

#include <algorithm>
#include <cstdlib>

#include "core/RunInBlocks.h"

void RunOnYearWorkers(int count, int threads, const std::function<void()>& setUpThread,
                      const std::function<void(int first, int end)>& block) {
  // The library keeps its state per thread (thread-local storage), so each thread sets up its
  // own. The thread's end would leave that state allocated, hence the closing.
  RunInBlocks(count, threads, [&](int index, int first, int end) {
    if (setUpThread) setUpThread();
    block(first, end);
    if (index != 0) swe_close();
  });
}

int GeneratorThreads() {
  const char* text = std::getenv("VELMORA_GEN_THREADS");
  if (text != nullptr) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end != text && *end == '\0' && value > 0) {
      return static_cast<int>(std::min<long>(value, ProcessorCores()));
    }
  }
  return ProcessorCores();
}
