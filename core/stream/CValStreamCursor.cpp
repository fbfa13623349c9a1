#include "core/stream/CValStreamCursor.h"

#include "core/stream/CValStreamWriter.h"
#include "core/text/CodePage1251.h"
#include "core/text/Format.h"

void CValStreamCursor::InitWriter(const CValStreamWriter& writer) {
  source_ = Source::kWriter;
  writer_ = &writer;
  chunks_.clear();
  current_ = -1;
  reader_.Invalidate();
}

void CValStreamCursor::InitRange(const uint8_t* data, size_t length) {
  source_ = Source::kRange;
  writer_ = nullptr;
  chunks_.clear();
  if (data && length > 0) chunks_.emplace_back(const_cast<uint8_t*>(data), length);
  current_ = -1;
  reader_.Invalidate();
}

void CValStreamCursor::InitChunks(std::span<const stMem> chunks) {
  source_ = Source::kChunks;
  writer_ = nullptr;
  chunks_.assign(chunks.begin(), chunks.end());
  current_ = -1;
  reader_.Invalidate();
}

int32_t CValStreamCursor::Count() const {
  return source_ == Source::kWriter ? writer_->ItemCount() : -1;
}

bool CValStreamCursor::ReadAt(size_t chunk, size_t offset) {
  // A range is one chunk: its end ends the items.
  while (chunk < chunks_.size() && offset >= chunks_[chunk].size) {
    if (source_ == Source::kRange) break;
    ++chunk;
    offset = 0;
  }
  chunk_ = chunk;
  offset_ = offset;
  if (chunk >= chunks_.size() || offset >= chunks_[chunk].size) return reader_.Invalidate(), false;
  const stMem& block = chunks_[chunk];
  return reader_.ReadHeader(block.data + offset, block.data + block.size);
}

bool CValStreamCursor::First() {
  current_ = -1;
  bool found = false;
  if (source_ == Source::kWriter) {
    found = writer_->ItemAt(0, reader_);
  } else if (source_ != Source::kNone) {
    found = ReadAt(0, 0);
  }
  if (found) current_ = 0;
  return found;
}

bool CValStreamCursor::Next() {
  if (current_ < 0 || !reader_.IsValid()) return false;
  bool found = false;
  if (source_ == Source::kWriter) {
    found = writer_->ItemAt(current_ + 1, reader_);
  } else {
    const size_t size = reader_.StoredSize();
    const size_t left = chunks_[chunk_].size - offset_;
    // An item cut at its end leaves no next item in this chunk.
    found = size <= left && ReadAt(chunk_, offset_ + size);
  }
  if (!found) {
    reader_.Invalidate();
    return false;
  }
  ++current_;
  return true;
}

bool CValStreamCursor::Seek(int32_t n) {
  if (n < 0) return false;
  if (source_ == Source::kWriter) {
    if (!writer_->ItemAt(n, reader_)) return false;
    current_ = n;
    return true;
  }
  if (!First()) return false;
  while (current_ < n) {
    if (!Next()) return false;
  }
  return true;
}

void CValStreamCursor::Dump(std::u16string& text) {
  const int32_t kept = current_;
  if (source_ == Source::kRange) {
    text = u"<--MRM\n";
  } else {
    int32_t count = Count();
    if (count < 0) {
      count = 0;
      for (bool more = First(); more; more = Next()) ++count;
    }
    text = FormatText(u"<--MRM %d items\n", count);
  }
  std::u16string line;
  for (bool more = First(); more; more = Next()) {
    reader_.ItemText(line);
    text += FormatText(u"  [%02d] - %s\n", current_, line);
  }
  if (kept < 0 || !Seek(kept)) {
    current_ = -1;
    reader_.Invalidate();
  }
}

void CValStreamCursor::DumpA(std::string& text) {
  std::u16string wide;
  Dump(wide);
  Cp1251FromWideString(wide, text);
}
