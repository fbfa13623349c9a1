/*
 * Converts 32-bit pixels to BMP file bytes and back. Decoding has two stages: ReadLayout checks
 * the headers, palette and pixel range against the input size and fills a Layout, then DecodeRows
 * or DecodeRuns reads the pixels by it. DecodeRows has no bounds checks of its own and relies on
 * ReadLayout having proved that the rows fit. DecodeRuns checks as it goes, because the length of
 * run data is known only while reading it.
 */
#include "ui/drawing/BmpFiles.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kInfoHeaderBytes = 40;
constexpr int kMaxSide = 65535;
constexpr uint32_t kOpaque = 0xFF000000u;

enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

// The caller must have checked that both bytes exist. Joining single bytes makes the result
// independent of the machine's byte order and of alignment.
uint16_t Read16(std::span<const uint8_t> bytes, size_t at) {
  return uint16_t(bytes[at] | bytes[at + 1] << 8);
}

uint32_t Read32(std::span<const uint8_t> bytes, size_t at) {
  // Each byte is widened to unsigned before the shift; as an int, a high byte of 128 or more would
  // reach the sign bit.
  return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
         uint32_t(bytes[at + 3]) << 24;
}

void Put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(uint8_t(value));
  out.push_back(uint8_t(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  Put16(out, value);
  Put16(out, value >> 16);
}

// One colour channel given by a bit mask, scaled to 0..255.
class Channel {
 public:
  // The shift moves the mask's lowest set bit to bit 0, and what remains is the channel's largest
  // value: 0x7C00 gives shift 10 and top 31. An empty mask is handled apart because its 32
  // trailing zeros would be an invalid shift.
  explicit Channel(uint32_t mask)
      : mask_(mask), shift_(mask ? std::countr_zero(mask) : 0), top_(mask >> shift_) {}
  uint32_t Of(uint32_t value) const {
    if (top_ == 0) return 0;
    // Adding half of the top value rounds to nearest: 16 of 31 gives (4080 + 15) / 31 = 132. The
    // product needs 64 bits because a mask may be up to 32 bits wide.
    return uint32_t((uint64_t((value & mask_) >> shift_) * 255 + top_ / 2) / top_);
  }

 private:
  uint32_t mask_;
  int shift_;
  uint32_t top_;
};

// What the headers say, checked.
struct Layout {
  int width = 0;
  int height = 0;
  bool topDown = false;
  int bits = 0;
  uint32_t compression = kRgb;
  std::array<uint32_t, 3> masks{};  // red, green, blue
  std::vector<uint32_t> palette;    // opaque colours
  size_t pixelsAt = 0;
  size_t pixelsEnd = 0;  // end of the bytes the pixels may use
};

bool ValidDepth(int bits, bool coreHeader) {
  switch (bits) {
    case 1:
    case 4:
    case 8:
    case 24:
      return true;
    case 16:
    case 32:
      return !coreHeader;
    default:
      return false;
  }
}

// Run-length data is accepted only bottom-up, the one order DecodeRuns writes.
bool ValidCompression(uint32_t compression, int bits, bool topDown) {
  switch (compression) {
    case kRgb:
      return true;
    case kRle8:
      return bits == 8 && !topDown;
    case kRle4:
      return bits == 4 && !topDown;
    case kBitFields:
      return bits == 16 || bits == 32;
    default:
      return false;
  }
}

std::optional<Layout> ReadLayout(std::span<const uint8_t> bytes) {
  // 18 bytes cover the file header and the size field after it, the two places read before the
  // header length is known.
  if (bytes.size() < kFileHeaderBytes + 4 || bytes[0] != 'B' || bytes[1] != 'M') return {};
  const size_t pixelsAt = Read32(bytes, 10);
  const size_t infoSize = Read32(bytes, kFileHeaderBytes);
  if (infoSize != 12 && infoSize != 40 && infoSize != 108 && infoSize != 124) return {};
  const size_t infoEnd = kFileHeaderBytes + infoSize;
  // From here the fixed offsets below are inside the input: the 12-byte header ends at 26 and the
  // others at 54 or later.
  if (infoEnd > bytes.size()) return {};
  const bool core = infoSize == 12;

  Layout layout;
  int64_t height = 0;
  int planes = 0;
  uint32_t colorsUsed = 0;
  uint32_t imageSize = 0;
  if (core) {
    layout.width = Read16(bytes, 18);
    height = Read16(bytes, 20);
    planes = Read16(bytes, 22);
    layout.bits = Read16(bytes, 24);
  } else {
    layout.width = int32_t(Read32(bytes, 18));
    height = int32_t(Read32(bytes, 22));
    planes = Read16(bytes, 26);
    layout.bits = Read16(bytes, 28);
    layout.compression = Read32(bytes, 30);
    imageSize = Read32(bytes, 34);
    colorsUsed = Read32(bytes, 46);
  }
  layout.topDown = height < 0;
  // The height is held in 64 bits so that the lowest 32-bit value can be negated too.
  height = height < 0 ? -height : height;
  if (layout.width < 1 || layout.width > kMaxSide || height < 1 || height > kMaxSide) return {};
  layout.height = int(height);
  // The same limit as COstrelDC::CreateSurface, spare bytes included: 16384 × 16384 takes exactly
  // 1 GiB of pixels and is refused for the extra 128.
  if (uint64_t(layout.width) * uint64_t(layout.height) * 4 + 128 > kMaxPictureBytes) return {};
  if (planes != 1 || !ValidDepth(layout.bits, core)) return {};
  if (!ValidCompression(layout.compression, layout.bits, layout.topDown)) return {};

  size_t paletteAt = infoEnd;
  if (layout.compression == kBitFields) {
    // The masks start at byte 54 in both cases: right after a 40-byte header, where the 12 bytes
    // must be checked separately, or inside a longer header, already checked.
    size_t masksAt = kFileHeaderBytes + kInfoHeaderBytes;
    if (infoSize == kInfoHeaderBytes) {
      paletteAt += 12;
      if (paletteAt > bytes.size()) return {};
    }
    for (size_t i = 0; i < 3; ++i) layout.masks[i] = Read32(bytes, masksAt + 4 * i);
  } else if (layout.bits == 16) {
    // Five bits per channel; the top bit of each pixel is ignored.
    layout.masks = {0x7C00, 0x03E0, 0x001F};
  } else {
    layout.masks = {0xFF0000, 0x00FF00, 0x0000FF};
  }

  if (layout.bits <= 8) {
    const uint32_t most = 1u << layout.bits;
    // A count of 0 stands for the full table, such as 16 entries at 4 bits.
    const uint32_t count = colorsUsed == 0 ? most : colorsUsed;
    if (count > most) return {};
    const size_t entryBytes = core ? 3 : 4;
    if (paletteAt + count * entryBytes > bytes.size()) return {};
    for (uint32_t i = 0; i < count; ++i) {
      const size_t at = paletteAt + i * entryBytes;
      // Entries are stored blue, green, red. The fourth byte of the longer form is skipped and the
      // colour made opaque.
      layout.palette.push_back(kOpaque | uint32_t(bytes[at + 2]) << 16 |
                               uint32_t(bytes[at + 1]) << 8 | bytes[at]);
    }
  }

  if (pixelsAt < infoEnd || pixelsAt > bytes.size()) return {};
  layout.pixelsAt = pixelsAt;
  if (layout.compression == kRle8 || layout.compression == kRle4) {
    const size_t available = bytes.size() - pixelsAt;
    // An image size of 0 means the data runs to the end of the input; one that is too large is cut
    // to what is there.
    layout.pixelsEnd =
        pixelsAt + (imageSize != 0 ? std::min<size_t>(imageSize, available) : available);
  } else {
    // Rows are padded to 4 bytes: 5 pixels at 24 bits make 120 bits, rounded up to 16 bytes. The
    // arithmetic is 64-bit so that the total cannot wrap before it is compared.
    const uint64_t stride = (uint64_t(layout.width) * layout.bits + 31) / 32 * 4;
    const uint64_t need = stride * uint64_t(layout.height);
    if (need > bytes.size() - pixelsAt) return {};
    layout.pixelsEnd = pixelsAt + size_t(need);
  }
  return layout;
}

// A palette may be shorter than the depth allows, so an index past its end gives black instead of
// failing the picture.
uint32_t PaletteColour(const Layout& layout, uint32_t index) {
  return index < layout.palette.size() ? layout.palette[index] : kOpaque;
}

void DecodeRows(std::span<const uint8_t> bytes, const Layout& layout, DecodedBitmap& out) {
  const size_t stride = (size_t(layout.width) * layout.bits + 31) / 32 * 4;
  const Channel red(layout.masks[0]);
  const Channel green(layout.masks[1]);
  const Channel blue(layout.masks[2]);
  for (int row = 0; row < layout.height; ++row) {
    const size_t at = layout.pixelsAt + size_t(row) * stride;
    // The output has its top row first, so bottom-up files fill it from the last row.
    const int y = layout.topDown ? row : layout.height - 1 - row;
    uint32_t* target = out.pixels.data() + size_t(y) * layout.width;
    for (int x = 0; x < layout.width; ++x) {
      uint32_t colour = kOpaque;
      switch (layout.bits) {
        case 1:
        case 4:
        case 8: {
          const size_t bit = size_t(x) * layout.bits;
          // The leftmost pixel sits in the highest bits: at 4 bits, x = 3 starts at bit 12, which
          // is byte 1 with shift 0, its low half.
          const int shift = 8 - layout.bits - int(bit % 8);
          const uint32_t index = (bytes[at + bit / 8] >> shift) & ((1u << layout.bits) - 1);
          colour = PaletteColour(layout, index);
          break;
        }
        case 16:
        case 32: {
          const uint32_t value = layout.bits == 16 ? Read16(bytes, at + size_t(x) * 2)
                                                   : Read32(bytes, at + size_t(x) * 4);
          colour = kOpaque | red.Of(value) << 16 | green.Of(value) << 8 | blue.Of(value);
          break;
        }
        case 24: {
          const size_t p = at + size_t(x) * 3;
          colour = kOpaque | uint32_t(bytes[p + 2]) << 16 | uint32_t(bytes[p + 1]) << 8 | bytes[p];
          break;
        }
      }
      target[x] = colour;
    }
  }
}

// Run-length rows, bottom-up; pixels that no run reaches stay black. False when a run or a
// jump needs bytes past the pixel data.
bool DecodeRuns(std::span<const uint8_t> bytes, const Layout& layout, DecodedBitmap& out) {
  const bool four = layout.compression == kRle4;
  size_t at = layout.pixelsAt;
  const size_t end = layout.pixelsEnd;
  int64_t x = 0;
  int64_t y = 0;
  auto put = [&](uint32_t index) {
    // Pixels outside the picture are dropped, but x still moves on, so an overlong run does not
    // spill into the next row.
    if (x < layout.width && y < layout.height) {
      out.pixels[size_t(layout.height - 1 - y) * layout.width + size_t(x)] =
          PaletteColour(layout, index);
    }
    ++x;
  };
  // Data that stops without an end mark is accepted, with the remaining pixels black.
  while (at + 2 <= end && y < layout.height) {
    const uint8_t count = bytes[at];
    const uint8_t value = bytes[at + 1];
    at += 2;
    if (count > 0) {
      // A 4-bit run alternates between the two halves of its byte: count 5 with 0x12 gives 1, 2,
      // 1, 2, 1.
      for (int i = 0; i < count; ++i) put(four ? (i % 2 == 0 ? value >> 4 : value & 15) : value);
      continue;
    }
    if (value == 0) {  // end of the row
      x = 0;
      ++y;
    } else if (value == 1) {  // end of the picture
      return true;
    } else if (value == 2) {  // jump right and up
      if (at + 2 > end) return false;
      x += bytes[at];
      y += bytes[at + 1];
      at += 2;
    } else {  // `value` pixels given one by one, padded to a 16-bit boundary
      const size_t used = four ? (value + 1) / 2 : value;
      if (at + used > end) return false;
      for (int i = 0; i < value; ++i) {
        const uint8_t b = bytes[at + (four ? i / 2 : i)];
        put(four ? (i % 2 == 0 ? b >> 4 : b & 15) : b);
      }
      // Five 4-bit pixels use 3 bytes and skip 1. The padding is not required to exist, because a
      // position past the end just stops the loop.
      at += used + used % 2;
    }
  }
  return true;
}

}  // namespace

std::vector<uint8_t> EncodeBmp32(const uint32_t* pixels, int width, int height) {
  static_assert(std::endian::native == std::endian::little, "pixels are stored as B, G, R, A");
  if (pixels == nullptr || width <= 0 || height <= 0) return {};
  const uint64_t imageSize = uint64_t(width) * uint64_t(height) * 4;
  const uint32_t headers = kFileHeaderBytes + kInfoHeaderBytes;
  // The file size field has 32 bits, so a larger picture cannot be described and gives an empty
  // result.
  if (imageSize + headers > UINT32_MAX) return {};
  std::vector<uint8_t> out;
  out.reserve(headers + imageSize);
  out.push_back('B');
  out.push_back('M');
  Put32(out, headers + uint32_t(imageSize));  // file size
  Put32(out, 0);                              // two reserved words
  Put32(out, headers);                        // pixel offset
  Put32(out, kInfoHeaderBytes);
  Put32(out, uint32_t(width));
  Put32(out, uint32_t(height));  // positive: rows bottom-up
  Put16(out, 1);                 // planes
  Put16(out, 32);                // bits per pixel
  Put32(out, kRgb);
  Put32(out, uint32_t(imageSize));
  Put32(out, 0);  // horizontal resolution
  Put32(out, 0);  // vertical resolution
  Put32(out, 0);  // colours used
  Put32(out, 0);  // important colours
  const size_t rowBytes = size_t(width) * 4;
  out.resize(headers + imageSize);
  uint8_t* target = out.data() + headers;
  // A positive height promises bottom-up rows, so copying starts with the last one. Rows of 4-byte
  // pixels need no padding.
  for (int y = height - 1; y >= 0; --y, target += rowBytes) {
    std::memcpy(target, pixels + size_t(y) * width, rowBytes);
  }
  return out;
}

std::optional<DecodedBitmap> DecodeBmp(std::span<const uint8_t> bytes) {
  const std::optional<Layout> layout = ReadLayout(bytes);
  if (!layout) return {};
  DecodedBitmap out;
  out.width = layout->width;
  out.height = layout->height;
  // The black fill shows wherever run-length data skips pixels or ends early.
  out.pixels.assign(size_t(out.width) * out.height, kOpaque);
  if (layout->compression == kRle8 || layout->compression == kRle4) {
    if (!DecodeRuns(bytes, *layout, out)) return {};
  } else {
    DecodeRows(bytes, *layout, out);
  }
  return out;
}
