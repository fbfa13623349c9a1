#pragma once

#include <cstddef>
#include <functional>
#include <vector>

// Splits the items 0 .. count - 1 into contiguous blocks, one for each of up to `threads`
// threads (bounded by the cores and by `count`; below 1: one), the calling thread among them,
// and calls `block(index, first, end)` for each block on its thread, `index` 0 on the calling
// thread. Returns when every block is done; an exception of a block then reaches the caller
// (the lowest index's, when several throw).
void RunInBlocks(int count, int threads,
                 const std::function<void(int index, int first, int end)>& block);

// `item(i)` of every item 0 .. count - 1, computed in blocks as RunInBlocks splits them and
// given in item order.
template <class T, class Item>
std::vector<T> MapInBlocks(int count, int threads, const Item& item) {
  std::vector<T> results(count > 0 ? static_cast<size_t>(count) : 0);
  RunInBlocks(count, threads, [&](int, int first, int end) {
    for (int i = first; i < end; ++i) results[static_cast<size_t>(i)] = item(i);
  });
  return results;
}

// The processor cores, at least 1.
int ProcessorCores();
