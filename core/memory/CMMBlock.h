#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/MemoryMapping.h"

// The forms a memory block can take.
enum class BlockForm {
  kEmpty,       // no data
  kHeap,        // heap memory (below 16 MB)
  kMapping,     // anonymous shared mapping, 16 MB steps
  kMappedFile,  // mapping of a disk file that outlives the block
};

// The memory manager's growable block: heap memory while small, an anonymous mapping once large,
// or a mapped disk file. Sizes are bytes. Moving is allowed, copying is not.
class CMMBlock {
 public:
  CMMBlock() = default;
  ~CMMBlock() { Free(); }
  CMMBlock(CMMBlock&& other) noexcept;
  CMMBlock& operator=(CMMBlock&& other) noexcept;
  CMMBlock(const CMMBlock&) = delete;
  CMMBlock& operator=(const CMMBlock&) = delete;

  // Frees the block, then gets RoundUp16M(size) bytes of mapping when size is above 16,777,216
  // or the heap is not allowed, else RoundUp64K(size) bytes of heap. Size 0 counts as
  // 16,777,216 without heap. Capacity and length become the rounded size. False (block freed)
  // when the mapping fails.
  bool Allocate(uint32_t size, bool allowHeap);

  // Frees the block and maps the disk file at `path` (the system's form of a name): a missing file
  // is created, with its folders, RoundUp16M(size) bytes long; an existing one is mapped whole and
  // lengthened to `size` bytes when shorter. The file stays after Free.
  bool MapFile(std::u16string_view path, uint32_t size);

  // Makes room for n bytes keeping the first Length() bytes; n = 0 frees. A failed growth keeps
  // the block as it was and returns false.
  bool Grow(uint32_t n) {
    if (n != 0 && n <= capacity_) {
      length_ = n;
      return true;
    }
    return GrowBeyondCapacity(n);
  }

  // Releases the memory in any form (a mapped file is flushed first) and resets every field.
  // Never deletes a file.
  void Free();

  bool HasData() const { return data_ != nullptr; }
  // First byte, or none.
  uint8_t* Data() const { return data_; }
  // Data() + Length(), none without data.
  uint8_t* End() const { return data_ ? data_ + length_ : nullptr; }
  // Bytes allocated; a request of at most this many needs no growth.
  uint32_t Capacity() const { return capacity_; }
  // Bytes whose contents survive growth.
  uint32_t Length() const { return length_; }
  // False only for a mapped disk file.
  bool IsTemporary() const { return temporary_; }
  BlockForm Form() const;
  // The disk file of a mapped-file block (the system's form), else empty.
  const std::u16string& FilePath() const { return path_; }

 private:
  bool GrowBeyondCapacity(uint32_t n);
  bool MapAnonymous(uint64_t bytes);
  bool GrowToMapping(uint64_t bytes);
  void TakeMapping();

  uint32_t capacity_ = 0;
  platform::MemoryMapping mapping_;
  bool temporary_ = true;
  uint32_t length_ = 0;
  uint8_t* data_ = nullptr;
  struct FreeHeap {
    void operator()(uint8_t* memory) const;
  };
  std::unique_ptr<uint8_t, FreeHeap> heap_;  // from malloc, so that growth can use realloc
  std::u16string path_;
};
