// Fuzz target for the bitmap loaders. Byte 0 picks the form of the input (bit 0):
//   0  the rest as a file image as it is;
//   1  a file header and the start of an info header made from bytes 1-6 (header size, width,
//      height, bits per pixel, compression, pixel offset), then the rest, so that random bytes
//      reach the pixel decoders.
// Every eighth input is also loaded from a file, which must give the same result.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/OsPath.h"
#include "tests/support/FuzzSupport.h"
#include "ui/drawing/COstrelDC.h"

namespace {

using testsupport::Require;

void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

std::vector<uint8_t> Shaped(const uint8_t* data, size_t size) {
  uint8_t at[6] = {};
  for (size_t i = 0; i < 6 && i + 1 < size; ++i) at[i] = data[i + 1];
  static const uint32_t kInfoSizes[] = {12, 40, 108, 124};
  static const uint16_t kDepths[] = {1, 4, 8, 16, 24, 32};
  const uint32_t infoSize = kInfoSizes[at[0] % 4];
  const uint32_t offset = 14 + infoSize + at[5] % 64 * 4;
  std::vector<uint8_t> out = {'B', 'M'};
  Put(out, 0, 4);
  Put(out, 0, 4);
  Put(out, offset, 4);
  Put(out, infoSize, 4);
  const int width = 1 + at[1] % 64;
  const int height = int(at[2] % 128) - 64;
  if (infoSize == 12) {
    Put(out, width, 2);
    Put(out, uint32_t(height), 2);
    Put(out, 1, 2);
    Put(out, kDepths[at[3] % 6], 2);
  } else {
    Put(out, width, 4);
    Put(out, uint32_t(height), 4);
    Put(out, 1, 2);
    Put(out, kDepths[at[3] % 6], 2);
    Put(out, at[4] % 4, 4);
  }
  if (size > 7) out.insert(out.end(), data + 7, data + size);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path scratch = testsupport::FuzzScratchFolder() / "in.bmp";
  static unsigned count = 0;
  const bool shaped = size > 0 && (data[0] & 1) != 0;
  const std::vector<uint8_t> bytes =
      shaped ? Shaped(data, size) : std::vector<uint8_t>(data + (size > 0), data + size);

  COstrelDC dc;
  const bool loaded = dc.LoadBitmapBlob(bytes);
  if (loaded) {
    Require(dc.Width() >= 1 && dc.Width() <= 65535, "width out of range");
    Require(dc.Height() >= 1 && dc.Height() <= 65535, "height out of range");
    for (int i = 0; i < dc.Width() * dc.Height(); ++i) {
      Require(dc.Bits()[i] >> 24 == 0xFF, "a loaded pixel is not opaque");
    }
  } else {
    Require(!dc.HasSurface(), "a failed load made a surface");
  }

  if (++count % 8 == 0) {
    if (std::FILE* file = std::fopen(scratch.c_str(), "wb")) {
      if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
      std::fclose(file);
      COstrelDC fromFile;
      Require(fromFile.LoadBitmapFile(platform::FromOsPath(scratch.string())) == loaded,
              "file and memory loads disagree");
      if (loaded) {
        Require(fromFile.Width() == dc.Width() && fromFile.Height() == dc.Height(),
                "file and memory loads differ in size");
      }
    }
  }
  return 0;
}
