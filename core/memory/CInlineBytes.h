#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

// A growing byte result that lives in an inline area of 2048 bytes until it outgrows it; its
// bytes are always followed by a zero byte.
class CInlineBytes {
 public:
  // Size of the inline area in bytes.
  static constexpr size_t kInlineSize = 2048;

  CInlineBytes();
  CInlineBytes(const CInlineBytes&) = delete;
  CInlineBytes& operator=(const CInlineBytes&) = delete;

  // The bytes, followed by a zero byte; never null.
  const uint8_t* Data() const { return heap_ ? heap_.get() : inline_.data(); }
  // Count of bytes.
  size_t Size() const { return size_; }
  // Room before the next growth, in bytes.
  size_t Capacity() const { return capacity_; }
  // True while the bytes are in the inline area.
  bool IsInline() const { return !heap_; }

  // Appends `n` bytes; false (nothing appended) when memory or the size range runs out.
  bool Append(const void* bytes, size_t n);
  // Makes room for at least `capacity` bytes in one step; false (nothing changed) when memory
  // or the size range runs out.
  bool Reserve(size_t capacity);
  // Empties the result and returns to the inline area.
  void Clear();

 private:
  uint8_t* Bytes() { return heap_ ? heap_.get() : inline_.data(); }
  // Grows the room to hold at least `needed` bytes.
  bool Grow(size_t needed);

  std::array<uint8_t, kInlineSize + 1> inline_{};
  std::unique_ptr<uint8_t[]> heap_;
  size_t size_ = 0;
  size_t capacity_ = kInlineSize;
};
