/*
 * Manages one growable block whose memory is owned by heap_ or mapping_, with data_, capacity_ and
 * length_ describing the current owner. Allocate and MapFile free the old contents first, while
 * growth keeps them and switches from heap to mapping once the new size reaches 16 MB. TakeMapping
 * must follow each successful change of the mapping, or the three fields would describe the old
 * memory. A failed mapping is returned as false, whereas a failed malloc or realloc throws
 * std::bad_alloc.
 */
#include "core/memory/CMMBlock.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "core/files/Folders.h"
#include "core/memory/MemoryManagerMessage.h"
#include "core/memory/MemorySizes.h"
#include "core/memory/StoreLock.h"
#include "platform/MessageBox.h"
#include "platform/OsPath.h"

namespace {

constexpr std::u16string_view kAllocationFailed = u"Ошибка выделения памяти!";

// Returns false so that callers can report and fail in one statement.
bool ReportFailure() {
  ShowMemoryManagerMessage(kAllocationFailed, platform::MB_ICONERROR);
  return false;
}

bool FileExists(const std::string& osPath) {
  struct stat info {};
  return stat(osPath.c_str(), &info) == 0;
}

}  // namespace

// The memory comes from malloc or realloc, so delete would not match it.
void CMMBlock::FreeHeap::operator()(uint8_t* memory) const { std::free(memory); }

// The source is left as an empty block, with temporary_ back at true as after Free.
CMMBlock::CMMBlock(CMMBlock&& other) noexcept
    : capacity_(std::exchange(other.capacity_, 0)),
      mapping_(std::move(other.mapping_)),
      temporary_(std::exchange(other.temporary_, true)),
      length_(std::exchange(other.length_, 0)),
      data_(std::exchange(other.data_, nullptr)),
      heap_(std::move(other.heap_)),
      path_(std::exchange(other.path_, std::u16string())) {}

CMMBlock& CMMBlock::operator=(CMMBlock&& other) noexcept {
  if (this != &other) {
    Free();
    capacity_ = std::exchange(other.capacity_, 0);
    mapping_ = std::move(other.mapping_);
    temporary_ = std::exchange(other.temporary_, true);
    length_ = std::exchange(other.length_, 0);
    data_ = std::exchange(other.data_, nullptr);
    heap_ = std::move(other.heap_);
    path_ = std::exchange(other.path_, std::u16string());
  }
  return *this;
}

BlockForm CMMBlock::Form() const {
  if (!data_) return BlockForm::kEmpty;
  if (!mapping_.IsMapped()) return BlockForm::kHeap;
  return mapping_.IsFile() ? BlockForm::kMappedFile : BlockForm::kMapping;
}

// The size is narrowed to 32 bits, so callers check it against kMaxBlockSize beforehand, or, for a
// file, right after mapping it.
void CMMBlock::TakeMapping() {
  data_ = mapping_.Data();
  capacity_ = length_ = static_cast<uint32_t>(mapping_.Size());
}

bool CMMBlock::MapAnonymous(uint64_t bytes) {
  if (bytes > kMaxBlockSize) return ReportFailure();
  if (mapping_.MapAnonymous(bytes) != platform::MemoryMapping::Result::kOk) return ReportFailure();
  TakeMapping();
  return true;
}

bool CMMBlock::Allocate(uint32_t size, bool allowHeap) {
  Free();
  uint64_t wanted = size;
  if (size == 0) {
    wanted = kSize16M;
    allowHeap = false;
  }
  // Exactly 16,777,216 bytes still go to the heap when that is allowed; growth already uses a
  // mapping at that size.
  if (wanted > kSize16M || !allowHeap) return MapAnonymous(RoundUp16M(wanted));
  uint64_t bytes = RoundUp64K(wanted);
  heap_.reset(static_cast<uint8_t*>(std::malloc(bytes)));
  if (!heap_) throw std::bad_alloc();
  data_ = heap_.get();
  capacity_ = length_ = static_cast<uint32_t>(bytes);
  return true;
}

bool CMMBlock::MapFile(std::u16string_view path, uint32_t size) {
  Free();
  std::string osPath = platform::ToOsPath(path);
  uint64_t bytes = size;
  if (!FileExists(osPath)) {
    if (!PrepareFolderForWrite(path, true)) return false;
    // Only a new file gets the rounded size; an existing one is passed the size as asked, so it is
    // not lengthened to a 16 MB step.
    bytes = RoundUp16M(size);
    if (bytes > kMaxBlockSize) return ReportFailure();
  }
  switch (mapping_.MapFile(osPath, bytes)) {
    case platform::MemoryMapping::Result::kOk:
      break;
    case platform::MemoryMapping::Result::kViewFailed:
      return ReportFailure();
    default:
      return false;
  }
  // An existing file is mapped whole and may be far larger than the size asked for, so the limit
  // is checked on the real size too.
  if (mapping_.Size() > kMaxBlockSize) {
    mapping_.Release();
    return ReportFailure();
  }
  temporary_ = false;
  path_ = path;
  TakeMapping();
  return true;
}

bool CMMBlock::GrowToMapping(uint64_t bytes) {
  if (bytes > kMaxBlockSize) return ReportFailure();
  platform::MemoryMapping next;
  if (next.MapAnonymous(bytes) != platform::MemoryMapping::Result::kOk) return ReportFailure();
  // Heap and new mapping exist side by side until the copy is done, so a failure before this point
  // leaves the block as it was.
  std::memcpy(next.Data(), data_, length_);
  heap_.reset();
  mapping_ = std::move(next);
  temporary_ = true;
  TakeMapping();
  return true;
}

bool CMMBlock::GrowBeyondCapacity(uint32_t n) {
  if (n == 0) {
    Free();
    return true;
  }
  StoreLockGuard lock;
  // An eighth is added as slack so that small further growth stays within the capacity: n = 80,000
  // asks for 90,000 bytes before rounding. The sum is 64-bit because it can exceed the 32-bit
  // range.
  const uint64_t total = uint64_t(n) + n / 8;
  const bool mapped = mapping_.IsMapped();
  const uint64_t newSize = mapped ? RoundUp16M(total) : RoundUp64K(total);
  if (newSize > kMaxBlockSize) return ReportFailure();
  // An empty block has nothing to keep, so it is simply allocated, with the heap ruled out from 16
  // MB on.
  if (!data_) return Allocate(static_cast<uint32_t>(newSize), newSize < kSize16M);
  if (!mapped) {
    if (newSize >= kSize16M) return GrowToMapping(RoundUp16M(newSize));
    // realloc may move large blocks by remapping their pages instead of copying them.
    auto* next = static_cast<uint8_t*>(std::realloc(heap_.get(), newSize));
    // When realloc fails the old memory is untouched and still owned by heap_. After success the
    // old pointer is no longer valid, so heap_ has to give it up without freeing it before taking
    // the new one.
    if (!next) throw std::bad_alloc();
    (void)heap_.release();
    heap_.reset(next);
    data_ = next;
    capacity_ = length_ = static_cast<uint32_t>(newSize);
    return true;
  }
  // A mapping is enlarged (or re-made) before the old one goes, so a failure loses nothing.
  const uint64_t bytes = mapping_.IsFile() ? newSize : RoundUp16M(newSize);
  if (bytes > kMaxBlockSize) return ReportFailure();
  switch (mapping_.Resize(bytes)) {
    case platform::MemoryMapping::Result::kOk:
      // The view may now lie elsewhere, so pointers taken from Data() before the growth must be
      // fetched again.
      TakeMapping();
      return true;
    case platform::MemoryMapping::Result::kViewFailed:
      return ReportFailure();
    default:
      return false;
  }
}

// Also runs at the start of Allocate and MapFile, in move assignment and in the destructor, so it
// has to work on an already empty block.
void CMMBlock::Free() {
  mapping_.Release();
  heap_.reset();
  data_ = nullptr;
  capacity_ = length_ = 0;
  temporary_ = true;
  path_.clear();
}
