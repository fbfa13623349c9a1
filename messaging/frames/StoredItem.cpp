#include "messaging/frames/StoredItem.h"

#include <cstring>

#include "messaging/frames/FrameCode.h"
#include "messaging/frames/FrameKey.h"

namespace stored_item {

int FixedPayloadSize(uint8_t code) {
  static constexpr int8_t kSizes[44] = {
      0, 4, 4, 21, 0, 4, 4, 0,      // 0-7
      0, 0, 0, 0, 0, 0, 0, 0,       // 8-15
      0, 1, 1, 1, 2, 2, 2, 4,       // 16-23
      4, 4, 4, 4, 4, 0, 4, 8,       // 24-31
      8, 8, 8, 8, 8, 8, 8, 8,       // 32-39
      16, 16, 16, 20};              // 40-43
  return code < 44 ? kSizes[code] : -1;
}

size_t ItemSize(uint8_t code, uint32_t tag, size_t length) {
  const uint8_t stored = frame_code::LongFormFor(code, length);
  return 1 + frame_code::LengthFieldSize(stored) + frame_key::IdSize(tag) + length;
}

void Write(uint8_t* out, uint8_t code, uint32_t tag, const void* data, size_t length) {
  const uint8_t stored = frame_code::LongFormFor(code, length);
  const int tagSize = frame_key::IdSize(tag);
  *out++ = static_cast<uint8_t>(stored | (tagSize == 4 ? frame_code::kTag4 : 0) |
                                (tagSize == 16 ? frame_code::kTag16 : 0));
  const int lengthSize = frame_code::LengthFieldSize(stored);
  for (int i = 0; i < lengthSize; ++i) *out++ = static_cast<uint8_t>(length >> (8 * i));
  out += frame_key::WriteTag(out, tag);
  if (length > 0) std::memcpy(out, data, length);
}

size_t SizeAt(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return 0;
  const uint8_t header = bytes[0];
  const uint8_t code = header & frame_code::kCodeMask;
  const size_t tagSize = (header & frame_code::kTag4) ? 4 : ((header & frame_code::kTag16) ? 16 : 0);
  const size_t lengthSize = static_cast<size_t>(frame_code::LengthFieldSize(code));
  if (bytes.size() < 1 + lengthSize) return 0;
  size_t payload = 0;
  if (lengthSize == 0) {
    payload = static_cast<size_t>(FixedPayloadSize(code));
  } else {
    for (size_t i = 0; i < lengthSize; ++i) payload |= static_cast<size_t>(bytes[1 + i]) << (8 * i);
  }
  const size_t size = 1 + lengthSize + tagSize + payload;
  return size <= bytes.size() ? size : 0;
}

int Count(std::span<const uint8_t> bytes) {
  int count = 0;
  while (!bytes.empty()) {
    const size_t size = SizeAt(bytes);
    if (size == 0) break;
    ++count;
    bytes = bytes.subspan(size);
  }
  return count;
}

}  // namespace stored_item
