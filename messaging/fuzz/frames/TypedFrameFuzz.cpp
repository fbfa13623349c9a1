// Random parts through every reader of a typed message: no read outside a part, no crash.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/store/CJPath.h"
#include "core/store/CJValue.h"
#include "core/stream/CValStreamReader.h"
#include "messaging/frames/CTypedMessage.h"
#include "messaging/tests/FrameTestSupport.h"
#include "tests/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Each part is a length byte and that many bytes (cut at the end of the input).
  std::vector<frametest::Bytes> parts;
  // The bytes 02 AA BB 05 CC give the parts {AA BB} and {CC}: the second asks for 5 bytes and gets
  // the one left. A length byte of 0 gives an empty part, and at < size keeps size - at - 1 from
  // wrapping.
  for (size_t at = 0; at < size && parts.size() < 12;) {
    const size_t length = std::min<size_t>(data[at], size - at - 1);
    parts.emplace_back(data + at + 1, data + at + 1 + length);
    at += 1 + length;
  }
  CTypedMessage message = frametest::FromParts(parts);
  const int count = static_cast<int>(parts.size());
  // Runs one index below and one above the valid range, so each getter is also asked for parts
  // that do not exist.
  for (int i = -1; i <= count; ++i) {
    FrameView view;
    if (message.ReadFrameHeader(i, view)) {
      const auto part = message.FrameBytes(i);
      // A payload that is not empty must start inside the part and end exactly at its last byte;
      // an empty one may have any pointer.
      testsupport::Require(view.payload.empty() ||
                               (view.payload.data() >= part.data() &&
                                view.payload.data() + view.payload.size() == part.data() + part.size()),
                           "payload outside its part");
    } else {
      testsupport::Require(view.payload.empty(), "payload of a refused part");
    }
    uint32_t tag;
    std::u16string text;
    std::string narrow;
    // The results of most getters are ignored: the call itself is the test, as a read past the
    // part shows up under a memory checker.
    message.GetText(i, text, tag);
    message.GetTextA(i, narrow, tag);
    message.GetFileName(i, text, tag);
    message.GetFileNameA(i, narrow, tag);
    int64_t wide;
    int32_t word;
    if (message.GetInt64(i, wide, tag)) {
      // Codes 13 and 16 are exempt from the limit. After a refused header the payload is empty, so
      // the test then holds by itself.
      testsupport::Require(view.code == 13 || view.code == 16 || view.payload.size() <= 8,
                           "integer longer than 8 bytes");
    }
    message.GetInt32(i, word, tag);
    double real;
    float single;
    message.GetDouble(i, real, tag);
    message.GetFloat(i, single, tag);
    bool flag = false;
    message.GetBool(i, flag, tag);
    uint8_t byte;
    message.GetByte(i, byte, tag);
    CDateTime when;
    message.GetDateTime(i, when, tag);
    message.GetCurrency(i, wide, tag);
    Guid id;
    // The id starts null, so this catches a getter that writes some bytes and then fails.
    if (!message.GetGuid(i, id, tag)) testsupport::Require(id.IsNull(), "id left after a failure");
    std::vector<uint8_t> blob;
    message.GetBlob(i, blob, tag);
    std::span<const uint8_t> raw;
    uint8_t code;
    message.GetRaw(i, raw, tag, code);
    CJPath path;
    message.GetReference(i, path, tag);
    CValStreamReader reader;
    if (message.ReadAsStreamItem(i, reader)) {
      const auto part = message.FrameBytes(i);
      // The item has to fill its part to the end, which is why Next below must find nothing more.
      testsupport::Require(reader.PayloadPtr() + reader.PayloadLength() == part.data() + part.size(),
                           "stream item past its part");
      CJValue value;
      reader.ReadValue(value);
      std::u16string itemText;
      reader.ItemText(itemText);
      testsupport::Require(!reader.Next(), "a second item inside one part");
    }
  }
  uint32_t command;
  message.GetCommand(command);
  return 0;
}
