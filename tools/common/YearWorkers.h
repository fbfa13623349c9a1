#pragma once

#include <functional>

// Splits the items 0 .. count - 1 into contiguous blocks, one for each of up to `threads` threads
// (bounded by the cores and by `count`; below 1: one), the calling thread among them, and calls
// `block(first, end)` for each block on its thread. Each thread first calls `setUpThread` (when
// set) to set up its own ephemeris library, and each added thread closes its library before it
// ends.
void RunOnYearWorkers(int count, int threads, const std::function<void()>& setUpThread,
                      const std::function<void(int first, int end)>& block);
// The thread count the generators use: VELMORA_GEN_THREADS when set to a number, else one per
// core; never more than the cores.
int GeneratorThreads();
