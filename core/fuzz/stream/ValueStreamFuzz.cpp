// Fuzz target for the readers of outside value streams: the input is walked by a range cursor,
// every item is decoded, given its texts, and the whole range is dumped.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/store/CJValue.h"
#include "core/store/MemoryPools.h"
#include "core/stream/CValStreamCursor.h"
#include "core/stream/CValStreamReader.h"
#include "tests/support/FuzzSupport.h"

namespace {

using testsupport::Require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int calls = 0;
  if (++calls % 500 == 0) ResetMemoryPools();  // keeps the store small over a long run
  CValStreamCursor cursor;
  cursor.InitRange(data, size);
  int32_t items = 0;
  for (bool more = cursor.First(); more; more = cursor.Next()) {
    const CValStreamReader& reader = cursor.Reader();
    Require(reader.Item() >= data && reader.Item() < data + size, "an item outside the range");
    Require(reader.PayloadPtr() + reader.PayloadLength() <= data + size,
            "a payload past the range");
    CJValue value;
    reader.ReadValue(value);
    std::u16string text;
    reader.ValueText(text);
    reader.ItemText(text);
    std::string narrow;
    reader.ValueTextA(narrow);
    ++items;
    Require(size_t(items) <= size, "more items than bytes");
  }
  std::u16string dump;
  cursor.Dump(dump);
  Require(!dump.empty(), "an empty dump");
  return 0;
}
