#pragma once

namespace platform {

// Fixes the C allocator's thresholds where its own adjustment would end after freeing a 4 MiB
// block: blocks below 4 MiB come from the heap, and up to 8 MiB of freed memory at the top of a
// heap is kept for reuse. Without it, streamed messages of tens of KiB, allocated on one thread
// and freed on another, hand their pages back to the system and fault fresh ones in for every
// message. Process-wide; the messaging runtime calls it when it is made.
void KeepFreedHeapForReuse();

}  // namespace platform
