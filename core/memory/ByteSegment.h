#pragma once

#include <cstdint>
#include <memory>

#include "platform/MemoryMapping.h"

// One segment of a ByteBuffer: heap memory while small, an anonymous mapping once large. Its
// last 10 bytes may hold the guard text "ByteCheck" with its zero. Sizes are bytes.
class ByteSegment {
 public:
  // Bytes at the end of a segment that data never takes.
  static constexpr uint32_t kReserve = 64;
  // Length of the guard text with its zero.
  static constexpr uint32_t kGuardLength = 10;

  ByteSegment() = default;
  ByteSegment(ByteSegment&& other) noexcept;
  ByteSegment& operator=(ByteSegment&& other) noexcept;
  ByteSegment(const ByteSegment&) = delete;
  ByteSegment& operator=(const ByteSegment&) = delete;

  // Frees the segment, then gets RoundUp16M(size) bytes of mapping when forced or when size is
  // above 16,777,215, else RoundUp64K(size) bytes of heap. False for size 0 and when the mapping
  // fails (which shows "Ошибка выделения памяти: <code> ").
  bool Allocate(uint32_t size, bool forceMapping);
  // Releases the memory; every count becomes 0.
  void Free();

  // Writes the guard text into the last 10 bytes.
  void WriteGuard();
  // True unless the guard was written and has been overwritten since.
  bool GuardIntact() const;

  uint8_t* Data() const { return data_; }
  // Committed bytes in this segment.
  uint32_t Used() const { return used_; }
  // Bytes allocated.
  uint32_t Capacity() const { return capacity_; }
  bool IsMapping() const { return mapping_.IsMapped(); }
  // Adds committed bytes.
  void AddUsed(uint32_t n) { used_ += n; }

 private:
  uint32_t used_ = 0;
  uint32_t capacity_ = 0;
  uint8_t* data_ = nullptr;
  bool guarded_ = false;
  std::unique_ptr<uint8_t[]> heap_;
  platform::MemoryMapping mapping_;
};
