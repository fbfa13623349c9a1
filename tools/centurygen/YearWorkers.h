#pragma once

#include <functional>

// Runs `work(i)` for every i of 0 .. count - 1 on up to `threads` threads (bounded by the cores
// and by `count`; below 1: one), the calling thread among them. The items are taken in order
// as threads become free, so `work` must not depend on another item. Each thread first calls
// `setUpThread` (when set) to set up its own ephemeris library, and each added thread closes
// its library before it ends.
void RunOnYearWorkers(int count, int threads, const std::function<void()>& setUpThread,
                      const std::function<void(int)>& work);
// The thread count the generators use: VELMORA_GEN_THREADS when set to a number, else one per
// core.
int GeneratorThreads();
