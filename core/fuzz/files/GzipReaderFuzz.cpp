// Fuzz target for the gzip reader. Byte 0 picks how the rest becomes the source (bits 0-1) and
// the maximum result size (bits 2-7, 0: none):
//   0  the rest as it is;
//   1  a member header followed by the rest, so random bytes reach the deflate decoder;
//   2  the rest packed by the writer, cut at the length given by bytes 1-2;
//   3  the rest packed by the writer, with the byte at bytes 1-2 changed by byte 3.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/files/CGzipBuffer.h"
#include "core/files/CGzipMemReader.h"
#include "tests/support/FuzzSupport.h"

namespace {

using testsupport::Require;

size_t Number16(const uint8_t* data, size_t size) {
  return size >= 3 ? size_t(data[1]) | size_t(data[2]) << 8 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int mode = data[0] & 3;
  const size_t maximum = (data[0] >> 2) ? size_t(data[0] >> 2) * 97 : CGzipMemReader::kNoLimit;
  const uint8_t* rest = data + 1;
  const size_t restSize = size - 1;

  std::vector<uint8_t> source;
  bool whole = false;  // the source is one complete member of `rest`
  if (mode == 0) {
    source.assign(rest, rest + restSize);
  } else if (mode == 1) {
    source = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3};
    source.insert(source.end(), rest, rest + restSize);
  } else {
    CGzipBuffer member(rest, restSize);
    Require(member.Status() == GzipStatus::kOk, "the writer failed");
    source.assign(member.Data(), member.Data() + member.Size());
    size_t at = Number16(data, size);
    if (mode == 2) {
      whole = at >= source.size();
      if (!whole) source.resize(at);
    } else if (at < source.size() && size >= 4) {
      source[at] ^= data[3] | 1;
    } else {
      whole = true;
    }
  }
  // A block of exactly the source's size, so that any read past it is seen.
  std::vector<uint8_t> exact(source.size());
  if (!source.empty()) std::memcpy(exact.data(), source.data(), source.size());
  const uint8_t* pointer = exact.empty() ? nullptr : exact.data();

  CGzipMemReader reader(pointer, exact.size(), maximum);
  Require(reader.Data() != nullptr, "null result");
  Require(reader.Size() <= maximum, "result above the maximum");
  Require(reader.Data()[reader.Size()] == 0, "no zero after the result");

  bool magic = exact.size() >= 2 && exact[0] == 0x1F && exact[1] == 0x8B;
  if (!magic) {
    size_t kept = exact.size() < maximum ? exact.size() : maximum;
    Require(reader.Size() == kept && (kept == 0 || std::memcmp(reader.Data(), pointer, kept) == 0),
            "pass-through changed the bytes");
  }
  if (whole) {
    bool fits = restSize <= maximum;
    Require(reader.Status() == (fits ? GzipStatus::kOk : GzipStatus::kTooLarge),
            "a whole member was not read");
    size_t kept = fits ? restSize : maximum;
    Require(reader.Size() == kept && (kept == 0 || std::memcmp(reader.Data(), rest, kept) == 0),
            "a whole member did not give its bytes");
  } else if (mode == 2 && magic) {
    Require(reader.Status() == GzipStatus::kTruncated || reader.Status() == GzipStatus::kTooLarge,
            "a cut member was not reported");
  }
  return 0;
}
