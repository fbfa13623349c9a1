#include "core/RunInBlocks.h"

#include <algorithm>
#include <exception>
#include <thread>

int ProcessorCores() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

void RunInBlocks(int count, int threads,
                 const std::function<void(int index, int first, int end)>& block) {
  if (count <= 0) return;
  const int used = std::clamp(std::min(threads, ProcessorCores()), 1, count);
  auto run = [&](int index) { block(index, count * index / used, count * (index + 1) / used); };
  // A worker's exception would end the process on its own thread: it waits for the caller.
  std::vector<std::exception_ptr> failures(static_cast<size_t>(used));
  {
    std::vector<std::jthread> workers;
    for (int t = 1; t < used; ++t) {
      workers.emplace_back([&run, &failures, t] {
        try {
          run(t);
        } catch (...) {
          failures[static_cast<size_t>(t)] = std::current_exception();
        }
      });
    }
    run(0);
  }
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}
