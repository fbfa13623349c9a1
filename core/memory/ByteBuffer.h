#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/memory/ByteSegment.h"

// The memory manager's append-only output buffer. Writers reserve a run of bytes, fill it in
// place and commit it; the data lies in segments that are heap memory while small and mappings
// once large. Sizes and offsets are bytes. One writer at a time; SaveToFile takes the store lock.
class ByteBuffer {
 public:
  // Segment size after construction and after Free, bytes.
  static constexpr uint32_t kFirstSegmentSize = 65'536;

  explicit ByteBuffer(std::u16string_view name = {});
  ByteBuffer(ByteBuffer&& other) noexcept;
  ByteBuffer& operator=(ByteBuffer&& other) noexcept;
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;

  // Room for n contiguous bytes after the data (n = 0: 1 byte with commit, else 65,536). `total`
  // receives the committed length before the reservation. With `commit` the bytes count as
  // committed at once; otherwise write them and call Commit. When the bytes do not fit the last
  // segment and both split outputs are given with `commit`, the rest of that segment is committed
  // as skipped room: `splitStart` gets its offset and `splitLength` its size (else both 0).
  // None (after a box) when memory cannot be had; the committed data stays.
  uint8_t* Reserve(uint32_t n, uint32_t* total = nullptr, bool commit = false,
                   uint32_t* splitStart = nullptr, uint32_t* splitLength = nullptr);
  // Commits the bytes of the last reservation.
  void Commit();
  // Commits n bytes of the last reservation; more than the segment holds throws
  // std::invalid_argument.
  void Commit(uint32_t n);

  // Appends n bytes (n = -1: up to the zero byte of an 8-bit text); false when memory cannot
  // be had or n is negative otherwise.
  bool Append(const void* bytes, int64_t n);
  // Appends one byte.
  bool PutChar(char c);

  // Joins all segments into one of at least max(Length(), n) bytes (heap below 16 MB, a mapping
  // from there); nothing happens when the data already lies in the first segment. A pending
  // reservation is dropped. False when the memory cannot be had.
  bool Consolidate(uint32_t n = 0);
  // The whole data in one piece (joining the segments when needed); none when empty.
  uint8_t* Data();
  // The byte at `offset`, none at or past Length().
  uint8_t* PtrAt(uint32_t offset) const;
  // True when there are no segments or the first holds all the data.
  bool IsSingleSegment() const;
  // Frees every segment; the segment size goes back to 65,536.
  void Free();

  // Replaces the file at `path` with the data (see SaveToFile of core/files/FileSave.h), holding the
  // store lock meanwhile. An empty buffer gives false and touches nothing.
  bool SaveToFile(std::u16string_view path) const;

  // Committed bytes over all segments.
  uint32_t Length() const { return length_; }
  // Size asked for the next segment, bytes.
  uint32_t SegmentSize() const { return segmentSize_; }
  // Capacity of the last segment, bytes.
  uint32_t CurrentCapacity() const;
  int32_t SegmentCount() const { return static_cast<int32_t>(segments_.size()); }
  // Segment i; throws std::invalid_argument outside 0 .. SegmentCount() - 1.
  const ByteSegment& Segment(int32_t i) const;
  const std::u16string& Name() const { return name_; }

  // How many times a commit found a segment's guard text overwritten, in the whole process.
  static int OverflowCount();

 private:
  void Finish(uint32_t n, uint32_t* total, bool commit);
  bool Join(uint64_t size);
  void CheckGuard();
  void UpdateSegmentSize();
  bool FirstIsMapping() const { return !segments_.empty() && segments_.front().IsMapping(); }

  uint32_t segmentSize_ = kFirstSegmentSize;
  uint32_t length_ = 0;
  bool adaptive_ = true;
  bool open_ = false;
  std::vector<ByteSegment> segments_;
  uint32_t pending_ = 0;
  std::u16string name_;
};
