/*
 * Collects log records as stored items in a list of heap chunks, which WriteTo puts out in the
 * order they were added. Append fills the last chunk or opens a new one, so a record never spans
 * two chunks. Each chunk carries its record count, which RecordCount works out from the bytes when
 * it is unknown.
 */
#include "messaging/log/CLogBuffer.h"

#include "core/files/CBinaryFile.h"
#include "core/stream/ValTypeCode.h"
#include "messaging/frames/StoredItem.h"

void CLogBuffer::Append(uint8_t code, const void* data, size_t length, uint32_t tag) {
  const size_t size = stored_item::ItemSize(code, tag, length);
  int count = 1;
  if (!chunks_.empty() && chunks_.back().capacity - chunks_.back().used >= size) {
    // Taken before used grows: a recount afterwards would include the new record and the + 1 would
    // count it twice.
    count = RecordCount(chunks_.size() - 1) + 1;
  } else {
    Chunk chunk;
    // Rounds up to the next multiple of 4096 above size: 100 gives 4096, 4096 gives 8192.
    chunk.capacity = size / 4096 * 4096 + 4096;
    chunk.data = std::make_unique<uint8_t[]>(chunk.capacity);
    chunks_.push_back(std::move(chunk));
  }
  Chunk& last = chunks_.back();
  stored_item::Write(last.data.get() + last.used, code, tag, data, length);
  last.used += size;
  last.count = count;
}

void CLogBuffer::AppendDateTime(const CDateTime& when, uint32_t tag) {
  const int64_t packed = when.GetRaw();
  AppendDateTime(&packed, tag);
}

void CLogBuffer::AppendDateTime(const int64_t* packed, uint32_t tag) {
  uint8_t bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(*packed) >> (8 * i));
  Append(kValDte, bytes, sizeof bytes, tag);
}

bool CLogBuffer::WriteTo(CBinaryFile& file) const {
  for (const Chunk& chunk : chunks_) {
    // Stops at the first failed write; chunks before it are already in the file.
    if (chunk.used > 0 && !file.Write(chunk.data.get(), chunk.used)) return false;
  }
  return true;
}

void CLogBuffer::Clear() { chunks_.clear(); }

int CLogBuffer::RecordCount(size_t index) {
  Chunk& chunk = chunks_.at(index);
  // A count of -1 means unknown; the result is kept, so the bytes are walked once.
  if (chunk.count == -1 && chunk.used > 0) {
    chunk.count = stored_item::Count({chunk.data.get(), chunk.used});
  }
  return chunk.count;
}
