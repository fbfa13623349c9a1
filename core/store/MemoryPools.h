#pragma once

#include "core/store/CMMArrPool.h"
#include "core/store/CMMStringPool.h"
#include "core/store/CMMValPool.h"

// The process's value store, string pool and byte-array pool. They are built by the first call
// of any accessor below (on any thread, once, under the store lock) and released at process exit
// after everything constructed later is gone; afterwards they answer as empty pools.

// Builds the store, then the string pool, then the byte-array pool, unless built; registers
// their release for process exit. When a step throws, the pools built before it are destroyed
// and the error passes on.
void InitMemoryPools();
// Brings the three pools back to their state just after building.
void ResetMemoryPools();
// Resets the pools, then releases the byte-array pool, the string pool and the store.
void FreeMemoryPools();
// True once the pools have been released.
bool MemoryPoolsReleased();

// The process's value store.
CMMValPool& ValuePool();
// The process's string pool.
CMMStringPool& StringPool();
// The process's byte-array pool.
ByteArrayPool& ByteArrays();

// Steps of the pools' building that a test can make fail.
enum class PoolBuildFault {
  kNone,
  kStringPool,     // building the string pool throws std::bad_alloc
  kByteArrayPool,  // building the byte-array pool throws std::bad_alloc
};

// Makes the building of the pools fail at `fault` for the lifetime of the object; for tests.
class ScopedPoolBuildFault {
 public:
  explicit ScopedPoolBuildFault(PoolBuildFault fault);
  ~ScopedPoolBuildFault();
  ScopedPoolBuildFault(const ScopedPoolBuildFault&) = delete;
  ScopedPoolBuildFault& operator=(const ScopedPoolBuildFault&) = delete;
};
