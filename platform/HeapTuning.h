#pragma once

#include <cstddef>

namespace platform {

// Fixes the C allocator's thresholds where its own adjustment would end after freeing a 4 MiB
// block: blocks below 4 MiB come from the heap, and up to 8 MiB of freed memory at the top of a
// heap is kept for reuse. Without it, streamed messages of tens of KiB, allocated on one thread
// and freed on another, hand their pages back to the system and fault fresh ones in for every
// message. Process-wide; the messaging runtime calls it when it is made.
void KeepFreedHeapForReuse();

// Grows the main heap by `bytes` at once, keeps that much free at its top from then on, and asks
// the system to back the grown part with huge pages: what the main thread allocates there costs
// one page fault per 2 MiB instead of one per 4 KiB. Blocks below `bytes` then come from the
// heap (KeepFreedHeapForReuse, called later, lowers that to 4 MiB). For the first statement of
// a program's main, before any thread is started. False, with nothing asked of the system, where the heap is
// not the C library's (a sanitizer's allocator) or did not grow by `bytes`.
bool ReserveHugePageHeap(size_t bytes);

}  // namespace platform
