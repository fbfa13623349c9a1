// A program built without sanitizers, so that its heap is the C library's: reserves a heap of
// huge pages as the program's main does and checks it. Exit 0: reserved and in use; 77: this
// system has no huge pages; otherwise the step that failed.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/HeapTuning.h"

namespace {

constexpr size_t kReserve = size_t(32) << 20;

// The "VmFlags" line and the size in bytes of the mapping that holds `address`.
bool MappingOf(uintptr_t address, std::string& flags, uintptr_t& size) {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    uintptr_t low = 0;
    uintptr_t high = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx ", &low, &high) == 2 && line.find(':') > 20) {
      inside = low <= address && address < high;
      if (inside) size = high - low;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      flags = line + " ";
      return true;
    }
  }
  return false;
}

int Fail(const char* step) {
  std::fprintf(stderr, "%s\n", step);
  return 1;
}

}  // namespace

int main() {
  if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage")) return 77;
  const auto start = reinterpret_cast<uintptr_t>(sbrk(0));
  if (!platform::ReserveHugePageHeap(kReserve)) return Fail("not reserved");
  const auto end = reinterpret_cast<uintptr_t>(sbrk(0));
  std::string flags;
  uintptr_t size = 0;
  if (!MappingOf(start + (end - start) / 2, flags, size)) return Fail("no mapping");
  if (flags.find(" hg ") == std::string::npos) return Fail("no huge pages asked for");
  if (size < kReserve - (size_t(4) << 20)) return Fail("mapping too small");
  // A block of 1 MiB, above the allocator's own threshold, comes from the reserved heap; freeing
  // it keeps the reserve.
  void* block = std::malloc(size_t(1) << 20);
  const auto at = reinterpret_cast<uintptr_t>(block);
  // Mapped blocks lie far from the heap, beside the libraries.
  if (at >= end || end - at > kReserve * 2) return Fail("block not in the heap");
  std::free(block);
  if (reinterpret_cast<uintptr_t>(sbrk(0)) < end) return Fail("reserve trimmed");
  return 0;
}
