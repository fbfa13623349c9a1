#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/time/CDateTime.h"
#include "core/store/enS.h"

class CBinaryFile;

// Records of the message log in memory: stored items (typed frames with a length field) in
// chunks of whole 4096-byte blocks.
class CLogBuffer {
 public:
  // One block of records.
  struct Chunk {
    std::unique_ptr<uint8_t[]> data;  // the records
    int count = 0;                    // records held; -1 when not counted yet
    size_t used = 0;                  // bytes in use
    size_t capacity = 0;              // bytes allocated
  };

  // Adds one record of `code` (text codes in their long form from 0x10000 bytes) with `tag`
  // and `length` bytes of `data`.
  void Append(uint8_t code, const void* data, size_t length, uint32_t tag = enS::kEmpty);
  // Adds a date-time record (code 32, 8 bytes) with `tag`.
  void AppendDateTime(const CDateTime& when, uint32_t tag);
  // The same from a packed date-time.
  void AppendDateTime(const int64_t* packed, uint32_t tag);
  // Writes the used bytes of every chunk in order; false at the first failed write.
  bool WriteTo(CBinaryFile& file) const;
  // Frees every chunk.
  void Clear();

  // The chunks, in order.
  const std::vector<Chunk>& Chunks() const { return chunks_; }
  // Records of chunk `index`, counting its bytes when its count is -1.
  int RecordCount(size_t index);
  // Marks chunk `index` as not counted (as a chunk filled from elsewhere would be).
  void ForgetCount(size_t index) { chunks_[index].count = -1; }
  // True when no chunk holds bytes.
  bool Empty() const { return chunks_.empty(); }

 private:
  std::vector<Chunk> chunks_;
};
