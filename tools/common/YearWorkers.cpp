#include "tools/common/YearWorkers.h"

#include <swephexp.h>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

int Cores() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

}  // namespace

void RunOnYearWorkers(int count, int threads, const std::function<void()>& setUpThread,
                      const std::function<void(int first, int end)>& block) {
  if (count <= 0) return;
  const int used = std::clamp(std::min(threads, Cores()), 1, count);
  // The library keeps its state per thread (thread-local storage), so each thread sets up its
  // own. The thread's end would leave that state allocated, hence the closing.
  auto run = [&](int index, bool added) {
    if (setUpThread) setUpThread();
    block(count * index / used, count * (index + 1) / used);
    if (added) swe_close();
  };
  std::vector<std::jthread> workers;
  for (int t = 1; t < used; ++t) workers.emplace_back(run, t, true);
  run(0, false);
}

int GeneratorThreads() {
  const char* text = std::getenv("VELMORA_GEN_THREADS");
  if (text != nullptr) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end != text && *end == '\0' && value > 0) {
      return static_cast<int>(std::min<long>(value, Cores()));
    }
  }
  return Cores();
}
