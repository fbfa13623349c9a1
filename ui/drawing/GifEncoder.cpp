/*
 * Turns 32-bit pixels into the bytes of a single-image GIF. EncodeGif first tries IndexExactly,
 * which keeps the picture's own colours, and falls back to Quantise when there are too many.
 * Either way the result is a palette and one index per pixel, which giflib compresses row by row,
 * handing its output to WriteToVector. Any failure gives an empty result, and the smart pointers
 * release giflib's objects on those paths.
 */
#include "ui/drawing/GifEncoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <memory>
#include <unordered_map>

namespace {

constexpr int kMaxSide = 65535;
constexpr size_t kMaxColours = 256;

// Palette indices of every pixel and the palette they index.
struct IndexedPicture {
  std::vector<GifByteType> indices;
  std::vector<GifColorType> palette;
};

GifColorType ColourOf(uint32_t argb) {
  return GifColorType{GifByteType(argb >> 16), GifByteType(argb >> 8), GifByteType(argb)};
}

// The picture with its own colours; false when it has more than 256.
bool IndexExactly(const uint32_t* pixels, size_t count, IndexedPicture& out) {
  std::unordered_map<uint32_t, GifByteType> known;
  out.indices.resize(count);
  uint32_t last = 0;
  GifByteType lastIndex = 0;
  bool haveLast = false;
  for (size_t i = 0; i < count; ++i) {
    // Alpha is masked off first, so pixels differing in alpha alone share one palette entry.
    const uint32_t rgb = pixels[i] & 0xFFFFFFu;
    // Runs of one colour skip the hash lookup.
    if (!haveLast || rgb != last) {
      // The new index is the number of colours known before the insertion, so it matches the
      // entry's place in the palette.
      auto [slot, added] = known.try_emplace(rgb, GifByteType(known.size()));
      if (added) {
        // The 257th colour's index would wrap to 0 in a byte, but returning here keeps it from
        // being used. The caller must then discard the partly filled output.
        if (known.size() > kMaxColours) return false;
        out.palette.push_back(ColourOf(rgb));
      }
      last = rgb;
      lastIndex = slot->second;
      haveLast = true;
    }
    out.indices[i] = lastIndex;
  }
  return true;
}

// The 254 colours giflib's quantiser chooses, then pure white and pure black, which the pixels
// of exactly those colours take.
bool Quantise(const uint32_t* pixels, int width, int height, IndexedPicture& out) {
  constexpr size_t kChosen = kMaxColours - 2;
  const size_t count = size_t(width) * height;
  std::vector<GifByteType> red(count), green(count), blue(count);
  for (size_t i = 0; i < count; ++i) {
    const GifColorType c = ColourOf(pixels[i]);
    red[i] = c.Red;
    green[i] = c.Green;
    blue[i] = c.Blue;
  }
  // Passed by address: it goes in as the most colours allowed and comes back as the number chosen.
  int colours = int(kChosen);
  out.palette.assign(kChosen, GifColorType{});
  out.indices.assign(count, 0);
  if (GifQuantizeBuffer(unsigned(width), unsigned(height), &colours, red.data(), green.data(),
                        blue.data(), out.indices.data(), out.palette.data()) == GIF_ERROR) {
    return false;
  }
  // Trimmed to the colours really chosen, so white and black follow directly after them. With all
  // 254 in use, white gets index 254 and black 255, the last that fit a byte.
  out.palette.resize(size_t(std::clamp(colours, 1, int(kChosen))));
  const auto white = GifByteType(out.palette.size());
  const auto black = GifByteType(white + 1);
  out.palette.push_back(GifColorType{255, 255, 255});
  out.palette.push_back(GifColorType{0, 0, 0});
  for (size_t i = 0; i < count; ++i) {
    const uint32_t rgb = pixels[i] & 0xFFFFFFu;
    // Overrides the quantiser's choice, which may have mapped these pixels to a merely similar
    // colour.
    if (rgb == 0xFFFFFFu) out.indices[i] = white;
    if (rgb == 0) out.indices[i] = black;
  }
  return true;
}

// Giflib compares the returned count with the one it asked for and takes a difference as a write
// error.
int WriteToVector(GifFileType* gif, const GifByteType* bytes, int count) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + count);
  return count;
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    EGifCloseFile(gif, &error);
  }
};

struct MapFreer {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

}  // namespace

std::vector<uint8_t> EncodeGif(const uint32_t* pixels, int width, int height) {
  if (pixels == nullptr || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
    return {};
  }
  IndexedPicture picture;
  if (!IndexExactly(pixels, size_t(width) * height, picture)) {
    // Clears the indices and colours left by the attempt that gave up.
    picture = IndexedPicture();
    if (!Quantise(pixels, width, height, picture)) return {};
  }
  // A GIF palette has a power of two entries, at least two.
  const int bits = std::max(1, int(std::bit_width(picture.palette.size() - 1)));
  // Five colours give bit_width(4) = 3 and so 8 entries, padded with black; a single colour gives
  // 0, raised to 1, and so 2 entries.
  picture.palette.resize(size_t(1) << bits, GifColorType{});
  const std::unique_ptr<ColorMapObject, MapFreer> map(
      GifMakeMapObject(int(picture.palette.size()), picture.palette.data()));
  if (!map) return {};

  // Declared before the GIF handle and so destroyed after it: closing the handle on an early
  // return can still write into this vector.
  std::vector<uint8_t> out;
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&out, WriteToVector, &error));
  if (!gif) return {};
  EGifSetGifVersion(gif.get(), true);
  if (EGifPutScreenDesc(gif.get(), width, height, 8, 0, map.get()) == GIF_ERROR ||
      EGifPutImageDesc(gif.get(), 0, 0, width, height, false, nullptr) == GIF_ERROR) {
    return {};
  }
  for (int y = 0; y < height; ++y) {
    if (EGifPutLine(gif.get(), picture.indices.data() + size_t(y) * width, width) == GIF_ERROR) {
      return {};
    }
  }
  // Closing writes the end of the file, so it must come before `out` is returned. It is done by
  // hand to see its result, and release() keeps GifCloser from closing the handle a second time.
  const int closed = EGifCloseFile(gif.release(), &error);
  if (closed == GIF_ERROR) return {};
  return out;
}
