#pragma once

#include <functional>

// Splits the items 0 .. count - 1 into contiguous blocks, one for each of up to `threads`
// threads (bounded by the cores and by `count`; below 1: one), the calling thread among them,
// and calls `block(index, first, end)` for each block on its thread, `index` 0 on the calling
// thread. Returns when every block is done.
void RunInBlocks(int count, int threads,
                 const std::function<void(int index, int first, int end)>& block);
// The processor cores, at least 1.
int ProcessorCores();
