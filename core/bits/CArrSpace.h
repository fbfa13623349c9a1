#pragma once

#include <cstdint>
#include <vector>

#include "core/bits/CByteReader.h"
#include "core/bits/CByteWriter.h"

// Growable array of fixed-size elements; its elements are written and read as the "RS<" block.
class CArrSpace {
 public:
  // An empty array of `elementSize`-byte elements; with `zeroFlag`, room gained by growing is
  // zero.
  explicit CArrSpace(uint32_t elementSize = 0, bool zeroFlag = false);
  virtual ~CArrSpace() = default;
  CArrSpace(const CArrSpace&) = default;
  CArrSpace& operator=(const CArrSpace&) = default;

  // Bytes taken by `n` elements.
  virtual uint64_t ByteSize(uint64_t n) const { return n * elementSize_; }
  // Drops the storage and takes a copy of every element (and the element size) of `other`;
  // the capacity becomes its count.
  virtual void Assign(const CArrSpace& other);

  // Element `i` (ElementSize() bytes), or null when i >= Count().
  uint8_t* ElementAt(uint32_t i) { return i < count_ ? data_.data() + ByteSize(i) : nullptr; }
  const uint8_t* ElementAt(uint32_t i) const {
    return i < count_ ? data_.data() + ByteSize(i) : nullptr;
  }
  // Copies ElementSize() bytes from `src` into element `i` (i < Count()).
  void SetElement(uint32_t i, const void* src);
  // Appends one element (zero) and returns its index.
  uint32_t Add();
  // Makes room for at least `capacity` elements.
  void Reserve(uint32_t capacity);

  // Elements in use.
  uint32_t Count() const { return count_; }
  // Elements allocated.
  uint32_t Capacity() const { return capacity_; }
  // Bytes per element.
  uint32_t ElementSize() const { return elementSize_; }
  // The second, stored copy of the element size (bytes).
  uint32_t DeclaredElementSize() const { return declaredElementSize_; }
  // Whether room gained by growing is zeroed.
  bool ZeroFlag() const { return zeroFlag_; }

 protected:
  // Drops every element and the storage.
  void DropElements();
  // Sets both copies of the element size (bytes); only while the array is empty.
  void SetElementSize(uint32_t bytes);
  // Sets the count (at most the capacity).
  void SetCount(uint32_t count);
  // Writes the "RS<" block; false on a short write.
  bool WriteElements(CByteWriter& out) const;
  // Reads an "RS<" block whose element size must be `elementSize`; on damage gives false and
  // leaves the array empty.
  bool ReadElements(CByteReader& in, uint32_t elementSize);

 private:
  uint32_t count_ = 0;
  uint32_t capacity_ = 0;
  std::vector<uint8_t> data_;
  uint32_t elementSize_ = 0;
  uint32_t declaredElementSize_ = 0;
  bool zeroFlag_ = false;
};
