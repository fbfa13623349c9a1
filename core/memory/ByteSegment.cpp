/*
 * Gets, releases and guards the memory of one segment, which is owned by either heap_ or mapping_
 * while data_ points into the owner. Allocate starts from a freed segment and sets data_ and
 * capacity_; WriteGuard then marks the tail, and GuardIntact compares that mark later.
 */
#include "core/memory/ByteSegment.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "core/memory/MemoryManagerMessage.h"
#include "core/memory/MemorySizes.h"
#include "platform/MessageBox.h"

namespace {

constexpr char kGuard[ByteSegment::kGuardLength] = "ByteCheck";

}  // namespace

// The source ends up empty and unguarded, so its GuardIntact never reads through the null data_.
ByteSegment::ByteSegment(ByteSegment&& other) noexcept
    : used_(std::exchange(other.used_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      data_(std::exchange(other.data_, nullptr)),
      guarded_(std::exchange(other.guarded_, false)),
      heap_(std::move(other.heap_)),
      mapping_(std::move(other.mapping_)) {}

ByteSegment& ByteSegment::operator=(ByteSegment&& other) noexcept {
  if (this != &other) {
    Free();
    used_ = std::exchange(other.used_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    data_ = std::exchange(other.data_, nullptr);
    guarded_ = std::exchange(other.guarded_, false);
    heap_ = std::move(other.heap_);
    mapping_ = std::move(other.mapping_);
  }
  return *this;
}

bool ByteSegment::Allocate(uint32_t size, bool forceMapping) {
  Free();
  if (size == 0) return false;
  if (forceMapping || size > kSize16M - 1) {
    // Rounded in 64 bits, because a size near the 32-bit limit could wrap to a small number.
    const uint64_t bytes = RoundUp16M(size);
    // A size above the limit is never tried; kViewFailed only stands in as a failure, and ENOMEM
    // is then shown since mapping_ has no error of its own for it.
    const auto result = bytes > kMaxBlockSize ? platform::MemoryMapping::Result::kViewFailed
                                              : mapping_.MapAnonymous(bytes);
    if (result != platform::MemoryMapping::Result::kOk) {
      const int code = bytes > kMaxBlockSize ? ENOMEM : mapping_.LastError();
      std::u16string text = u"Ошибка выделения памяти: ";
      for (char c : std::to_string(code)) text += char16_t(c);
      text += u' ';
      ShowMemoryManagerMessage(text, platform::MB_ICONERROR);
      Free();
      return false;
    }
    data_ = mapping_.Data();
    capacity_ = static_cast<uint32_t>(bytes);
    return true;
  }
  const uint64_t bytes = RoundUp64K(size);
  // The bytes are left uninitialised, and running out of heap throws std::bad_alloc instead of
  // returning false.
  heap_ = std::make_unique_for_overwrite<uint8_t[]>(bytes);
  data_ = heap_.get();
  capacity_ = static_cast<uint32_t>(bytes);
  return true;
}

void ByteSegment::Free() {
  mapping_.Release();
  heap_.reset();
  data_ = nullptr;
  used_ = capacity_ = 0;
  guarded_ = false;
}

void ByteSegment::WriteGuard() {
  // The guard fits inside the kReserve bytes that data leaves free: with a capacity of 65,536 it
  // starts at 65,526, while the reserve starts at 65,472.
  if (!data_ || capacity_ < kGuardLength) return;
  std::memcpy(data_ + capacity_ - kGuardLength, kGuard, kGuardLength);
  guarded_ = true;
}

bool ByteSegment::GuardIntact() const {
  return !guarded_ || std::memcmp(data_ + capacity_ - kGuardLength, kGuard, kGuardLength) == 0;
}
