#include "platform/HeapTuning.h"

#include <malloc.h>

namespace platform {

void KeepFreedHeapForReuse() {
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  mallopt(M_TRIM_THRESHOLD, 8 << 20);
}

}  // namespace platform
