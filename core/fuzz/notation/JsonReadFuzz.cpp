// Fuzz target for the JSON reader: the input is read into a fresh store, whole and by prefixes,
// and what it built is written out and read again.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/memory/ByteBuffer.h"
#include "core/notation/JsonTextForm.h"
#include "core/store/MemoryPools.h"
#include "tests/support/FuzzSupport.h"

namespace {

using testsupport::Require;

void ReadAndWriteBack(const uint8_t* data, size_t size) {
  uint32_t node = 0;
  const bool whole = JsonRead(data, size, node, nullptr, true);
  Require(whole == (std::memchr(data, 0, size) == nullptr), "false without a 0 byte");
  ByteBuffer buffer;
  if (!JsonWriteDoc(buffer, node, (size & 1) != 0)) return;
  Require(buffer.Length() >= 3, "a document without its mark");
  uint32_t again = 0;
  Require(JsonRead(buffer.Data(), buffer.Length(), again, nullptr, true),
          "a written document stops the reader");
}



// A written document with every kind, read cut at each of its bytes once per run.
constexpr char kFixture[] =
    "\xEF\xBB\xBF{\r\n  \"@A\": [1, 2.5, -3e10, true, false, null],\r\n"
    "  \"@B\": {\"@C\": \"~$-12.45\", \"@D\": \"~#0044-03-12BC\", \"@E\": \"~#2000-03-12 10:30:00\"},\r\n"
    "  \"@K\": [{\"@X\": 1}, {\"@X\": 2}], \"@T\": \"~~x\", \"@P\": \"~@A.B\",\r\n"
    "  \"@U\": \"~%00112233445566778899aabbccddeeff\", \"@G\": \"~^\", \"@H\": \"~!\",\r\n"
    "  \"@S\": \"\\u0041\\b\\t\\\"\\\\ \xd0\x9f\xf0\x9f\x98\x80 \\ud800\"\r\n}";

void ReadEveryPrefix() {
  const auto* bytes = reinterpret_cast<const uint8_t*>(kFixture);
  const size_t size = sizeof kFixture - 1;
  for (size_t n = 0; n <= size; ++n) {
    ResetMemoryPools();
    uint32_t node = 0;
    Require(JsonRead(bytes, n, node, nullptr, true), "a prefix without a 0 byte gave false");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int calls = 0;
  if (calls == 0) ReadEveryPrefix();
  // A fresh store now and then: resetting for every input would cost most of the run.
  if (++calls % 100 == 0) ResetMemoryPools();
  ReadAndWriteBack(data, size);
  return 0;
}
