#include "core/RunInBlocks.h"

#include <algorithm>
#include <thread>
#include <vector>

int ProcessorCores() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

void RunInBlocks(int count, int threads,
                 const std::function<void(int index, int first, int end)>& block) {
  if (count <= 0) return;
  const int used = std::clamp(std::min(threads, ProcessorCores()), 1, count);
  auto run = [&](int index) { block(index, count * index / used, count * (index + 1) / used); };
  std::vector<std::jthread> workers;
  for (int t = 1; t < used; ++t) workers.emplace_back(run, t);
  run(0);
}
