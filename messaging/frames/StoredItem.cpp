/*
 * Sizes, writes and walks stored items; ItemSize and Write choose the long form and the tag size
 * alike, so ItemSize bytes hold exactly what Write puts out, and Count steps by the sizes SizeAt
 * reads back.
 */
#include "messaging/frames/StoredItem.h"

#include <cstring>

#include "core/store/enS.h"
#include "core/stream/CValStreamReader.h"
#include "core/stream/ValTypeCode.h"

namespace stored_item {

int WriteTag(uint8_t* out, uint32_t key) {
  const int size = enS::IdSize(key);
  if (size > 0) enS::WriteId(key, out);
  return size;
}

size_t ItemSize(uint8_t code, uint32_t tag, size_t length) {
  const int stored = ValLongFormFor(code, length);
  return 1 + ValLengthFieldSize(stored) + enS::IdSize(tag) + length;
}

void Write(uint8_t* out, uint8_t code, uint32_t tag, const void* data, size_t length) {
  const int stored = ValLongFormFor(code, length);
  const int tagSize = enS::IdSize(tag);
  *out++ = static_cast<uint8_t>(stored | (tagSize == 4 ? kValKey4 : 0) |
                                (tagSize == 16 ? kValKey16 : 0));
  const int lengthSize = ValLengthFieldSize(stored);
  // Low byte first: a length of 300 in a 2-byte field becomes 0x2C, 0x01.
  for (int i = 0; i < lengthSize; ++i) *out++ = static_cast<uint8_t>(length >> (8 * i));
  out += WriteTag(out, tag);
  if (length > 0) std::memcpy(out, data, length);
}

size_t SizeAt(std::span<const uint8_t> bytes) {
  CValStreamReader reader;
  if (!reader.Begin(bytes.data(), bytes.size())) return 0;
  const size_t size = reader.StoredSize();
  return size <= bytes.size() ? size : 0;
}

int Count(std::span<const uint8_t> bytes) {
  int count = 0;
  while (!bytes.empty()) {
    const size_t size = SizeAt(bytes);
    // A cut or unreadable item has size 0 and ends the count; stepping by 0 would never finish.
    if (size == 0) break;
    ++count;
    bytes = bytes.subspan(size);
  }
  return count;
}

}  // namespace stored_item
