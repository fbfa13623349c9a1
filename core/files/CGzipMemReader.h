#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "core/memory/CInlineBytes.h"
#include "core/files/GzipStatus.h"

// Unpacks a gzip stream (one or more members) that lies in memory, all at once when
// constructed. A source that does not start with the gzip magic comes back unchanged. Bytes
// after a member that do not start another member end the stream and are left out.
class CGzipMemReader {
 public:
  // No maximum for the result.
  static constexpr size_t kNoLimit = std::numeric_limits<size_t>::max();

  // Unpacks `length` bytes at `source` (null: an empty result). The result stops at
  // `maxResult` bytes with kTooLarge.
  CGzipMemReader(const void* source, size_t length, size_t maxResult = kNoLimit);
  ~CGzipMemReader();
  CGzipMemReader(const CGzipMemReader&) = delete;
  CGzipMemReader& operator=(const CGzipMemReader&) = delete;

  // The unpacked bytes, followed by a zero byte; never null. Valid while the reader lives.
  const uint8_t* Data() const { return result_.Data(); }
  // Count of unpacked bytes.
  size_t Size() const { return result_.Size(); }
  // The unpacked bytes as an 8-bit text.
  std::string_view Text() const {
    return std::string_view(reinterpret_cast<const char*>(Data()), Size());
  }
  // How unpacking ended; the bytes up to the fault stay in the result.
  GzipStatus Status() const { return status_; }
  // True while the result is in the inline area of 2048 bytes.
  bool IsInline() const { return result_.IsInline(); }

 private:
  CInlineBytes result_;
  GzipStatus status_ = GzipStatus::kOk;
};

// Unpacks like CGzipMemReader, straight into `out` (emptied first) without the inline area or
// a second copy; the status as CGzipMemReader::Status gives it.
GzipStatus GunzipToVector(const void* source, size_t length, std::vector<uint8_t>& out,
                          size_t maxResult = CGzipMemReader::kNoLimit);
