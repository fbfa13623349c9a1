#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/memory/stMem.h"
#include "core/stream/CValStreamReader.h"

class CValStreamWriter;

// A cursor over the items of a stream: a writer's item table, a list of memory chunks, or one
// memory range. In a range the items stop at the range end and at the first invalid item; over
// chunks the next chunk starts where an item reaches its chunk's end. One thread uses a cursor.
class CValStreamCursor {
 public:
  // Over the writer's items (which must outlive the cursor).
  void InitWriter(const CValStreamWriter& writer);
  // Over length bytes at data.
  void InitRange(const uint8_t* data, size_t length);
  // Over the chunks in order.
  void InitChunks(std::span<const stMem> chunks);

  // The first item current; false when there is none.
  bool First();
  // The next item current; false at the end.
  bool Next();
  // Item n current (directly for a writer, else n steps from the first); false when there is
  // no item n.
  bool Seek(int32_t n);
  // Number of the current item, -1 before the first.
  int32_t Current() const { return current_; }
  // Items of a writer's table; -1 for the other sources.
  int32_t Count() const;
  // The reader on the current item.
  const CValStreamReader& Reader() const { return reader_; }
  CValStreamReader& Reader() { return reader_; }

  // The listing of all items, "<--MRM %d items\n" (a range "<--MRM\n") and one line
  // "  [%02d] - %s\n" per item; the cursor's position is kept.
  void Dump(std::u16string& text);
  void DumpA(std::string& text);

 private:
  enum class Source { kNone, kWriter, kChunks, kRange };
  // The reader on the item at offset of chunk (advancing to later chunks at a chunk's end).
  bool ReadAt(size_t chunk, size_t offset);

  Source source_ = Source::kNone;
  const CValStreamWriter* writer_ = nullptr;
  std::vector<stMem> chunks_;
  size_t chunk_ = 0;
  size_t offset_ = 0;
  int32_t current_ = -1;
  CValStreamReader reader_;
};
