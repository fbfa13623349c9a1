#include "core/store/MemoryPools.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "core/memory/StoreLock.h"

namespace {

struct Pools {
  std::unique_ptr<CMMValPool> store;
  std::unique_ptr<CMMStringPool> strings;
  std::unique_ptr<ByteArrayPool> bytes;
};

// Set once the pools are built; they are never destroyed, only released, so that a late call
// finds an empty pool instead of freed memory.
std::atomic<Pools*> g_pools{nullptr};
std::atomic<bool> g_released{false};
std::atomic<PoolBuildFault> g_fault{PoolBuildFault::kNone};

void FailAt(PoolBuildFault step) {
  if (g_fault.load() == step) throw std::bad_alloc();
}

Pools& Built() {
  Pools* pools = g_pools.load(std::memory_order_acquire);
  if (pools) return *pools;
  InitMemoryPools();
  return *g_pools.load(std::memory_order_acquire);
}

}  // namespace

void InitMemoryPools() {
  StoreLockGuard lock;
  if (g_pools.load(std::memory_order_acquire)) return;
  auto pools = std::make_unique<Pools>();
  pools->store = std::make_unique<CMMValPool>();
  FailAt(PoolBuildFault::kStringPool);
  pools->strings = std::make_unique<CMMStringPool>();
  FailAt(PoolBuildFault::kByteArrayPool);
  pools->bytes = std::make_unique<ByteArrayPool>();
  g_pools.store(pools.release(), std::memory_order_release);
  std::atexit(FreeMemoryPools);
}

void ResetMemoryPools() {
  StoreLockGuard lock;
  Pools& pools = Built();
  pools.store->ResetAll();
  pools.strings->Reset();
  pools.bytes->Reset();
}

void FreeMemoryPools() {
  StoreLockGuard lock;
  Pools* pools = g_pools.load(std::memory_order_acquire);
  if (!pools || g_released.load()) return;
  ResetMemoryPools();
  pools->bytes->Release();
  pools->strings->Release();
  pools->store->Release();
  g_released.store(true);
}

bool MemoryPoolsReleased() { return g_released.load(); }

CMMValPool& ValuePool() { return *Built().store; }

CMMStringPool& StringPool() { return *Built().strings; }

ByteArrayPool& ByteArrays() { return *Built().bytes; }

ScopedPoolBuildFault::ScopedPoolBuildFault(PoolBuildFault fault) { g_fault.store(fault); }

ScopedPoolBuildFault::~ScopedPoolBuildFault() { g_fault.store(PoolBuildFault::kNone); }
