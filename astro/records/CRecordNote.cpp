/*
 * Turns a note's text into stored bytes and back. The compressed flag, not the length, tells which
 * form the bytes have, and both reading and the size test go by it.
 */
#include "astro/records/CRecordNote.h"

#include <utility>

#include "core/files/CGzipBuffer.h"
#include "core/files/CGzipMemReader.h"
#include "core/text/CodePage1251.h"

CRecordNote::CRecordNote(std::u16string_view text) {
  const std::string bytes = ToCp1251(text);
  if (bytes.size() > kRawLimit) {
    CGzipBuffer packed;
    GzipCompress(packed, bytes.data(), bytes.size());
    // If packing fails the text is kept raw, so a raw note can be longer than kRawLimit.
    if (packed.Status() == GzipStatus::kOk && packed.Size() > 0) {
      bytes_.assign(packed.Data(), packed.Data() + packed.Size());
      compressed_ = true;
      return;
    }
  }
  bytes_.assign(bytes.begin(), bytes.end());
}

CRecordNote::CRecordNote(std::vector<uint8_t> bytes, bool compressed)
    : bytes_(std::move(bytes)), compressed_(compressed) {}

std::u16string CRecordNote::Text(size_t maxBytes) const {
  if (bytes_.empty()) return {};
  if (!compressed_) {
    const size_t size = bytes_.size() < maxBytes ? bytes_.size() : maxBytes;
    return WideFromCp1251Text(reinterpret_cast<const char*>(bytes_.data()), std::ptrdiff_t(size));
  }
  CGzipMemReader reader(bytes_.data(), bytes_.size(), maxBytes);
  return FromCp1251(reader.Text());
}

bool CRecordNote::FitsIn(size_t maxBytes) const {
  if (!compressed_) return bytes_.size() <= maxBytes;
  CGzipMemReader reader(bytes_.data(), bytes_.size(), maxBytes);
  // Other statuses count as fitting, since only size is tested here.
  return reader.Status() != GzipStatus::kTooLarge;
}
