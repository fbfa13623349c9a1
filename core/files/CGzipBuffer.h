#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "core/memory/CInlineBytes.h"
#include "core/files/GzipStatus.h"

// One gzip member made from a byte range: header 1F 8B 08 00 00 00 00 00 00 0B, raw deflate
// data (level 9), the input's CRC-32 and length, little-endian. The output stays in an inline
// area of 2048 bytes until it outgrows it.
class CGzipBuffer {
 public:
  // Length meaning "up to the first zero byte".
  static constexpr size_t kZeroTerminated = std::numeric_limits<size_t>::max();

  // An empty result.
  CGzipBuffer();
  // The member of `length` bytes at `data` (GzipCompress).
  CGzipBuffer(const void* data, size_t length);
  CGzipBuffer(const CGzipBuffer&) = delete;
  CGzipBuffer& operator=(const CGzipBuffer&) = delete;

  // The output bytes; never null.
  const uint8_t* Data() const { return output_.Data(); }
  // Count of output bytes.
  size_t Size() const { return output_.Size(); }
  // True while the output is in the inline area.
  bool IsInline() const { return output_.IsInline(); }
  // kOk, or why there is no output (kZlibError, kTooLarge); a failure leaves no bytes.
  GzipStatus Status() const { return status_; }

 private:
  friend void GzipCompress(CGzipBuffer& result, const void* data, size_t length);

  CInlineBytes output_;
  GzipStatus status_ = GzipStatus::kOk;
};

// Replaces `result` with the gzip member of `length` bytes at `data` (kZeroTerminated: up to
// the first zero byte). A null `data` gives no bytes at all.
void GzipCompress(CGzipBuffer& result, const void* data, size_t length);
