// Random chunk bytes through the record counting of the message log: no read outside the chunk.

#include <cstddef>
#include <cstdint>
#include <span>

#include "messaging/frames/StoredItem.h"
#include "tests/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> chunk(data, size);
  const int count = stored_item::Count(chunk);
  testsupport::Require(count >= 0 && static_cast<size_t>(count) <= size, "more records than bytes");
  size_t walked = 0;
  for (int i = 0; i < count; ++i) {
    const size_t item = stored_item::SizeAt(chunk.subspan(walked));
    testsupport::Require(item > 0 && walked + item <= size, "record outside the chunk");
    walked += item;
  }
  return 0;
}
