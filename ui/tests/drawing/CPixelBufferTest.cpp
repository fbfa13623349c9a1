/*
 * Checks the pixel buffer and its list by comparing their pixels with references worked out
 * another way. Turns, flips and whole-number shrinking go through a BMP file to PIL and back,
 * while uneven shrinking and enlarging are recomputed here in floating point. Clipping and drawing
 * use pixels whose value tells their position, so a wrong source pixel shows in the comparison.
 * The helpers rely on pixels lying row by row with no gap between rows. The loading tests feed one
 * encoded picture in as a file and as an escaped text block.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/files/TextBlob.h"
#include "core/tests/FileTestSupport.h"
#include "tests/support/TempHome.h"
#include "ui/drawing/BmpFiles.h"
#include "ui/drawing/COstrelDC.h"
#include "ui/drawing/CPixelBuffer.h"
#include "ui/drawing/CPixelBufferList.h"
#include "ui/drawing/PixelOps.h"
#include "ui/tests/support/UiHarness.h"

namespace {

using filetest::Name;

// A buffer of random opaque pixels.
CPixelBuffer RandomPicture(int width, int height, uint32_t seed) {
  CPixelBuffer buffer(width, height);
  std::mt19937 random(seed);
  // A fixed seed gives the same picture on each run. The alpha byte is forced to 0xFF because
  // PIL's RGB form drops alpha, and its answer comes back opaque.
  for (int i = 0; i < width * height; ++i) buffer.Pixels()[i] = 0xFF000000u | (random() & 0xFFFFFF);
  return buffer;
}

// A buffer whose pixel (x, y) holds the value y × 1000 + x.
CPixelBuffer Numbered(int width, int height) {
  CPixelBuffer buffer(width, height);
  for (int y = 0; y < height; ++y) {
    // Values stay distinct only while the width is at most 1000. Pixel (2, 1) holds 1002. The
    // alpha byte is 0 at these small sizes, which shows whether a drawing call copies alpha or
    // sets it.
    for (int x = 0; x < width; ++x) buffer.Pixels()[y * width + x] = uint32_t(y * 1000 + x);
  }
  return buffer;
}

// There is no bounds check, so x and y must lie inside the buffer.
uint32_t At(const CPixelBuffer& b, int x, int y) { return b.Pixels()[y * b.Width() + x]; }

std::vector<uint32_t> PixelsOf(const CPixelBuffer& b) {
  // The width is widened before the product, so the count is not computed in int. A buffer of size
  // 0 gives an empty vector, which the clipping test compares directly.
  return {b.Pixels(), b.Pixels() + size_t(b.Width()) * b.Height()};
}

// What PIL makes of the buffer, written as a 32-bit BMP: `operation` on `im` (RGB) must give the
// picture `result`, which comes back as opaque pixels.
DecodedBitmap ThroughPil(const CPixelBuffer& buffer, const std::string& operation,
                         const std::string& name) {
  // The name becomes part of the scratch folder's name, so callers pass a different one for each
  // case. The checks in this helper are EXPECT, since ASSERT cannot be used in a function that
  // returns a value. If PIL or the decoding fails, a default bitmap comes back and the caller's
  // size check fails too.
  const std::filesystem::path folder = testsupport::MakeScratchFolder(("pil-" + name).c_str());
  const std::filesystem::path in = folder / "in.bmp", out = folder / "out.bmp";
  filetest::WriteBytes(in, EncodeBmp32(buffer.Pixels(), buffer.Width(), buffer.Height()));
  // The script is Python source with the output path pasted between single quotes, so the folder
  // name must hold no quote. The operation is an expression that reads `im` after its conversion
  // to RGB.
  const testsupport::PeerRun run = testsupport::RunPil(
      "im = im.convert('RGB')\nresult = " + operation + "\nresult.save('" + out.string() + "')\n",
      in.string());
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  const std::optional<DecodedBitmap> decoded = DecodeBmp(filetest::ReadBytes(out));
  EXPECT_TRUE(decoded.has_value());
  return decoded.value_or(DecodedBitmap{});
}

TEST(CPixelBuffer, NewAndGrownPixelsAreOpaqueAndMemoryIsReused) {
  CPixelBuffer buffer(4, 3);
  ASSERT_EQ(buffer.Width(), 4);
  ASSERT_EQ(buffer.Height(), 3);
  EXPECT_EQ(buffer.Capacity(), 12);
  for (uint32_t p : PixelsOf(buffer)) EXPECT_EQ(p >> 24, 0xFFu);
  // An alpha of 0 is written on purpose: if a later Resize did not set alpha on the pixels it
  // brings back, they would stay transparent and the check below would see it.
  FillPixels(buffer.Pixels(), 12, 0x00123456);
  uint32_t* memory = buffer.Pixels();

  // Smaller, then larger again within the capacity: the same memory, new pixels opaque.
  ASSERT_TRUE(buffer.Resize(2, 2));
  EXPECT_EQ(buffer.Pixels(), memory);
  ASSERT_TRUE(buffer.Resize(3, 4));
  EXPECT_EQ(buffer.Pixels(), memory);
  // Going from 2 x 2 to 3 x 4 makes indexes 4 to 11 new. Their old colour bits remain and only
  // alpha is set, so 0x00123456 becomes 0xFF123456.
  for (int i = 4; i < 12; ++i) EXPECT_EQ(buffer.Pixels()[i], 0xFF123456u) << i;
  // Past the capacity: new memory, every pixel opaque.
  ASSERT_TRUE(buffer.Resize(5, 5));
  // The capacity grows to exactly the 25 pixels asked for, with no spare room.
  EXPECT_EQ(buffer.Capacity(), 25);
  for (uint32_t p : PixelsOf(buffer)) EXPECT_EQ(p >> 24, 0xFFu);

  // Refused sizes leave the buffer; 0 empties it.
  for (const auto& [w, h] : {std::pair{-1, 3}, std::pair{3, -1}, std::pair{16384, 16384},
                            std::pair{INT_MAX, INT_MAX}}) {
    // 16384 x 16384 is 2^28 pixels, or 1 GiB at 4 bytes a pixel: the count fits an int, yet the
    // size is refused. INT_MAX squared would overflow an int, so the limit has to be tested
    // without multiplying in int.
    EXPECT_FALSE(buffer.Resize(w, h)) << w << " x " << h;
    EXPECT_EQ(buffer.Width(), 5);
    EXPECT_EQ(buffer.Height(), 5);
  }
  // One zero side is a success, not a refusal, and both sides become 0: the 7 is not kept.
  ASSERT_TRUE(buffer.Resize(0, 7));
  EXPECT_EQ(buffer.Width(), 0);
  EXPECT_EQ(buffer.Height(), 0);
}

TEST(CPixelBuffer, CopiesAndGrabsAreClipped) {
  COstrelDC dc;
  ASSERT_TRUE(dc.CreateSurface(6, 5));
  // A surface pixel holds its own index, y × 6 + x, so the value of a grabbed pixel tells where it
  // came from.
  for (int i = 0; i < 30; ++i) dc.Bits()[i] = uint32_t(i);
  CPixelBuffer buffer;
  buffer.CopyFromSurface(dc);
  EXPECT_EQ(buffer.Width(), 6);
  EXPECT_EQ(PixelsOf(buffer), std::vector<uint32_t>(dc.Bits(), dc.Bits() + 30));
  CPixelBuffer copy;
  copy.CopyFromBuffer(buffer);
  EXPECT_EQ(PixelsOf(copy), PixelsOf(buffer));

  // The first four numbers are the rectangle asked for, which may lie partly or wholly outside the
  // 6 x 5 picture.
  struct Case {
    int x, y, w, h;
    int left, top, width, height;  // the part taken; width 0 for none
  };
  // Asking for 4 x 3 at (-2, -1) covers x from -2 to 1 and y from -1 to 1, so 2 x 2 pixels remain
  // at (0, 0). Starting at x = 6, or ending just before x = 0, leaves nothing. With INT_MAX as the
  // size, x + w does not fit an int, so clipping must not form that sum in int.
  for (const Case c : {Case{1, 2, 3, 2, 1, 2, 3, 2}, Case{-2, -1, 4, 3, 0, 0, 2, 2},
                       Case{4, 3, 10, 10, 4, 3, 2, 2}, Case{6, 0, 2, 2, 0, 0, 0, 0},
                       Case{-5, 0, 5, 2, 0, 0, 0, 0}, Case{0, 0, 0, 3, 0, 0, 0, 0},
                       Case{2, 2, INT_MAX, INT_MAX, 2, 2, 4, 3},
                       Case{INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, 0, 0}}) {
    CPixelBuffer part;
    part.GrabRect(dc, c.x, c.y, c.w, c.h);
    ASSERT_EQ(part.Width(), c.width) << c.x << "," << c.y;
    ASSERT_EQ(part.Height(), c.height);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) EXPECT_EQ(At(part, x, y), uint32_t((c.top + y) * 6 + c.left + x));
    }
    CPixelBuffer fromBuffer;
    // The buffer holds the same pixels as the surface, so both forms of GrabRect must clip alike.
    fromBuffer.GrabRect(buffer, c.x, c.y, c.w, c.h);
    EXPECT_EQ(PixelsOf(fromBuffer), PixelsOf(part));
  }
  // Source and target are one object, so the pixels must be taken before the old size and contents
  // are lost. The part at (1, 1) starts at index 1 × 6 + 1 = 7, and the next row at 13.
  buffer.GrabRect(buffer, 1, 1, 2, 2);  // from itself
  EXPECT_EQ(PixelsOf(buffer), (std::vector<uint32_t>{7, 8, 13, 14}));
}

TEST(CPixelBuffer, TurnsAndFlipsAsPil) {
  // The sides differ, so a quarter turn that failed to swap width and height would be caught.
  const CPixelBuffer picture = RandomPicture(7, 4, 11);
  struct Case {
    const char* name;
    void (CPixelBuffer::*turn)();
    const char* pil;
  };
  // PIL's angles run counter-clockwise: ROTATE_90 matches a left turn and ROTATE_270 a right turn.
  for (const Case c : {Case{"left", &CPixelBuffer::RotateLeft, "im.transpose(Image.Transpose.ROTATE_90)"},
                       Case{"right", &CPixelBuffer::RotateRight, "im.transpose(Image.Transpose.ROTATE_270)"},
                       Case{"half", &CPixelBuffer::Rotate180, "im.transpose(Image.Transpose.ROTATE_180)"},
                       Case{"vertical", &CPixelBuffer::FlipVertical, "im.transpose(Image.Transpose.FLIP_TOP_BOTTOM)"},
                       Case{"horizontal", &CPixelBuffer::FlipHorizontal, "im.transpose(Image.Transpose.FLIP_LEFT_RIGHT)"}}) {
    CPixelBuffer turned;
    turned.CopyFromBuffer(picture);
    (turned.*c.turn)();
    const DecodedBitmap expected = ThroughPil(picture, c.pil, c.name);
    ASSERT_EQ(turned.Width(), expected.width) << c.name;
    ASSERT_EQ(turned.Height(), expected.height) << c.name;
    EXPECT_EQ(PixelsOf(turned), expected.pixels) << c.name;
  }
  CPixelBuffer numbered = Numbered(3, 2);
  numbered.RotateLeft();  // the top-right corner comes to the top left
  // The rows 0 1 2 and 1000 1001 1002 become three rows of two: the right column first, read
  // downwards, then the middle one, then the left.
  EXPECT_EQ(PixelsOf(numbered), (std::vector<uint32_t>{2, 1002, 1, 1001, 0, 1000}));
  CPixelBuffer empty;
  empty.RotateRight();
  EXPECT_EQ(empty.Width(), 0);
}

TEST(CPixelBuffer, ResampleDownIsTheAreaAverageOfPil) {
  // Whole-number ratios, where PIL's box (which weighs a source pixel by its centre) and the
  // area average agree.
  for (const auto& [w, h, tw, th] : {std::array{200, 100, 100, 50}, std::array{60, 45, 20, 15},
                                     std::array{50, 20, 10, 5}}) {
    // Here a target pixel is the average of a whole block of source pixels: 50 x 20 to 10 x 5
    // averages blocks of 5 x 4, with no pixel shared between two blocks.
    const CPixelBuffer picture = RandomPicture(w, h, uint32_t(w * h + tw));
    const std::optional<CPixelBuffer> small = picture.Resample(tw, th);
    ASSERT_TRUE(small.has_value());
    ASSERT_EQ(small->Width(), tw);
    ASSERT_EQ(small->Height(), th);
    const DecodedBitmap expected = ThroughPil(
        picture, "im.resize((" + std::to_string(tw) + ", " + std::to_string(th) + "), Image.Resampling.BOX)",
        "box" + std::to_string(tw));
    // The count is checked first because the loop below indexes both pictures up to it.
    ASSERT_EQ(expected.pixels.size(), size_t(tw) * th);
    for (size_t i = 0; i < expected.pixels.size(); ++i) {
      ASSERT_TRUE(testsupport::PixelNear(small->Pixels()[i], expected.pixels[i], 1))
          << tw << "x" << th << " at " << i << std::hex << ": " << small->Pixels()[i] << " "
          << expected.pixels[i];
    }
  }
}

// Any ratio: each target pixel is the average of the source weighted by the area it covers.
TEST(CPixelBuffer, ResampleDownWeighsPartlyCoveredPixels) {
  for (const auto& [w, h, tw, th] : {std::array{200, 100, 67, 30}, std::array{41, 37, 40, 37},
                                     std::array{50, 20, 7, 3}, std::array{9, 9, 1, 1}}) {
    const CPixelBuffer picture = RandomPicture(w, h, uint32_t(w + h * tw));
    const std::optional<CPixelBuffer> small = picture.Resample(tw, th);
    ASSERT_TRUE(small.has_value());
    // The length of source pixel `source` that lies inside target pixel `target` along one axis,
    // from 0 to 1. For 200 to 67, target 1 spans 2.985 to 5.970: source 2 counts 0.015, sources 3
    // and 4 count 1, source 5 counts 0.970. Pixels outside the span would come out negative and
    // are raised to 0.
    const auto cover = [](int target, int source, int from, int to) {
      const double start = double(target) * from / to, end = double(target + 1) * from / to;
      return std::max(0.0, std::min(end, source + 1.0) - std::max(start, double(source)));
    };
    for (int ty = 0; ty < th; ++ty) {
      for (int tx = 0; tx < tw; ++tx) {
        // The four 8-bit channels are averaged separately, alpha included.
        for (int shift = 0; shift < 32; shift += 8) {
          double sum = 0, weights = 0;
          for (int y = 0; y < h; ++y) {
            const double wy = cover(ty, y, h, th);
            // Rows outside the target pixel would add nothing, and skipping them keeps these
            // nested loops short.
            if (wy == 0) continue;
            for (int x = 0; x < w; ++x) {
              const double weight = cover(tx, x, w, tw) * wy;
              sum += weight * pixelops::Channel(At(picture, x, y), shift);
              weights += weight;
            }
          }
          // Dividing by the summed weights spares the test from knowing the covered area
          // beforehand. The margin of 1 leaves room for rounding to whole channel values.
          ASSERT_NEAR(double(pixelops::Channel(At(*small, tx, ty), shift)), sum / weights, 1.0)
              << tw << "x" << th << " at " << tx << "," << ty;
        }
      }
    }
  }
}

TEST(CPixelBuffer, ResampleUpInterpolatesLinearly) {
  const CPixelBuffer picture = RandomPicture(100, 50, 5);
  const std::optional<CPixelBuffer> large = picture.Resample(200, 100);
  ASSERT_TRUE(large.has_value());
  // Centres aligned: target x lies at source (x + 0.5) / 2 − 0.5, clamped to the picture.
  const auto position = [](int t, int from, int to) {
    // Doubling 100 pixels puts target 0 at -0.25, clamped to 0, target 1 at 0.25, and target 199
    // at 99.25, clamped to 99.
    return std::clamp((t + 0.5) * from / to - 0.5, 0.0, from - 1.0);
  };
  for (int y = 0; y < 100; ++y) {
    const double v = position(y, 50, 100);
    // On the last row y1 would step outside the picture, so it stays equal to y0.
    const int y0 = int(v), y1 = std::min(y0 + 1, 49);
    for (int x = 0; x < 200; ++x) {
      const double u = position(x, 100, 200);
      const int x0 = int(u), x1 = std::min(x0 + 1, 99);
      for (int shift = 0; shift < 32; shift += 8) {
        const auto c = [&](int px, int py) { return double(pixelops::Channel(At(picture, px, py), shift)); };
        // The two weights along an axis add up to 1: at u = 0.25 the left pixel counts 0.75 and
        // the right one 0.25. At the far edge x0 and x1 are equal and both differences are 0, so
        // the comparison adds the missing 1. Without it the edge would come out black.
        const double expected = (c(x0, y0) * (x1 - u + (x1 == x0)) + c(x1, y0) * (u - x0)) *
                                    (y1 - v + (y1 == y0)) +
                                (c(x0, y1) * (x1 - u + (x1 == x0)) + c(x1, y1) * (u - x0)) * (v - y0);
        ASSERT_NEAR(double(pixelops::Channel(At(*large, x, y), shift)), expected, 1.0)
            << x << "," << y << " shift " << shift;
      }
    }
  }
  // A copy at the same size; none when one side grows and the other shrinks, or for size 0.
  const std::optional<CPixelBuffer> same = picture.Resample(100, 50);
  ASSERT_TRUE(same.has_value());
  EXPECT_EQ(PixelsOf(*same), PixelsOf(picture));
  EXPECT_FALSE(picture.Resample(200, 40).has_value());
  EXPECT_FALSE(picture.Resample(90, 60).has_value());
  EXPECT_FALSE(picture.Resample(0, 50).has_value());
  EXPECT_FALSE(picture.Resample(100, 0).has_value());
  EXPECT_FALSE(picture.Resample(-1, -1).has_value());
  EXPECT_FALSE(CPixelBuffer().Resample(10, 10).has_value());
  const std::optional<CPixelBuffer> one = picture.Resample(1, 1);  // a whole-picture average
  ASSERT_TRUE(one.has_value());
  EXPECT_EQ(one->Width(), 1);
}

TEST(CPixelBuffer, DrawsOntoTheSurface) {
  const CPixelBuffer buffer = Numbered(4, 3);
  COstrelDC dc;
  ASSERT_TRUE(dc.CreateSurface(5, 5));
  const auto surface = [&]() { return std::vector<uint32_t>(dc.Bits(), dc.Bits() + 25); };
  const uint32_t blank = 0xDEADBEEF;

  dc.Fill(blank);
  // A size of 0 in either direction draws nothing, unlike a negative one, which means as much as
  // there is.
  buffer.DrawTo(dc, 1, 1, 0, 3, 0, 0);
  buffer.DrawTo(dc, 1, 1, 3, 0, 0, 0);
  EXPECT_EQ(surface(), std::vector<uint32_t>(25, blank));

  // A negative or too large size reaches the buffer's edge from the start.
  for (const int w : {-1, 100}) {
    dc.Fill(blank);
    // Starting at (1, 1) in the 4 x 3 buffer leaves 3 x 2 pixels. They are expected with their
    // alpha of 0, since this copy takes pixels unchanged.
    buffer.DrawTo(dc, 0, 0, w, w, 1, 1);
    std::vector<uint32_t> expected(25, blank);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) expected[size_t(y * 5 + x)] = At(buffer, x + 1, y + 1);
    }
    EXPECT_EQ(surface(), expected) << w;
  }
  dc.Fill(blank);
  buffer.DrawTo(dc, 0, 0, -1, -1, INT_MIN, 0);  // a start outside the buffer draws nothing
  buffer.DrawTo(dc, 0, 0, -1, -1, 10, 0);
  EXPECT_EQ(surface(), std::vector<uint32_t>(25, blank));

  // Keyed and recoloured copies start at the buffer's corner; a negative size is its own.
  dc.Fill(0xFF000000);
  // The key 1001 is pixel (1, 1), so the surface keeps its black at (2, 3). The other pixels
  // arrive with alpha set to 0xFF, unlike those of DrawTo.
  buffer.DrawKeyedTo(dc, 1, 2, -1, -1, 1001);
  std::vector<uint32_t> expected(25, 0xFF000000);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      if (At(buffer, x, y) != 1001) expected[size_t((y + 2) * 5 + x + 1)] = 0xFF000000 | At(buffer, x, y);
    }
  }
  EXPECT_EQ(surface(), expected);
  CPixelBuffer marks(2, 2);
  FillPixels(marks.Pixels(), 4, 0xFF000001);
  // Three pixels are one step from black and the last one step from white. The dark ones take the
  // first colour and the light one the second, so the match need not be exact.
  marks.Pixels()[3] = 0xFFFFFFFE;
  dc.Fill(0xFF000000);
  marks.DrawRecoloredTo(dc, 0, 0, -1, -1, 0xFF111111, 0xFF222222);
  EXPECT_EQ(dc.Bits()[0], 0xFF111111u);
  // The surface is 5 wide, so index 6 is (1, 1), where the light pixel lands.
  EXPECT_EQ(dc.Bits()[6], 0xFF222222u);
}

TEST(CPixelBuffer, LoadsThroughTheSurfaceLoaders) {
  const CPixelBuffer picture = RandomPicture(5, 3, 2);
  const std::vector<uint8_t> bmp = EncodeBmp32(picture.Pixels(), 5, 3);
  const std::filesystem::path folder = testsupport::MakeScratchFolder("load");
  filetest::WriteBytes(folder / "p.bmp", bmp);
  filetest::WriteBytes(folder / "bad.bmp", "BM not a bitmap");

  CPixelBuffer buffer;
  ASSERT_TRUE(buffer.LoadFile(Name(folder / "p.bmp")));
  EXPECT_EQ(PixelsOf(buffer), PixelsOf(picture));
  CPixelBuffer other(2, 2);
  EXPECT_FALSE(other.LoadFile(Name(folder / "bad.bmp")));
  EXPECT_FALSE(other.LoadFile(Name(folder / "missing.bmp")));
  // Neither failed load has changed the 2 x 2 size.
  EXPECT_EQ(other.Width(), 2);

  const EscapedBytes escaped = EscapeBytesToText(bmp.data(), bmp.size());
  const C256Decode block(false, int32_t(bmp.size()), escaped.crc, escaped.text.c_str(),
                         int32_t(escaped.length));
  ASSERT_TRUE(other.LoadBlob(block));
  EXPECT_EQ(PixelsOf(other), PixelsOf(picture));
  // One flipped checksum bit is enough for the block to be refused, though its text is intact.
  const C256Decode broken(false, int32_t(bmp.size()), escaped.crc ^ 1, escaped.text.c_str(),
                          int32_t(escaped.length));
  EXPECT_FALSE(other.LoadBlob(broken));

  ASSERT_TRUE(other.LoadResource(4242));
  EXPECT_EQ(other.Width(), 3);
  EXPECT_EQ(At(other, 0, 0), 0xFFFF0000u);
  EXPECT_FALSE(other.LoadResource(4243));
  // A failed resource load leaves the picture loaded just before it.
  EXPECT_EQ(other.Width(), 3);
}

TEST(CPixelBufferList, AddsImagesAndTiles) {
  const CPixelBuffer picture = RandomPicture(100, 70, 3);
  const std::vector<uint8_t> bmp = EncodeBmp32(picture.Pixels(), 100, 70);
  const std::filesystem::path folder = testsupport::MakeScratchFolder("list");
  filetest::WriteBytes(folder / "p.bmp", bmp);

  CPixelBufferList list;
  // AddImage returns the new picture's index, or -1. A failed call uses up no index, so the next
  // good picture gets 0.
  EXPECT_EQ(list.AddImage(Name(folder / "missing.bmp")), -1);
  EXPECT_EQ(list.AddImage(Name(folder / "p.bmp")), 0);
  EXPECT_EQ(list.AddImage(4242), 1);
  EXPECT_EQ(list.AddImage(4243), -1);
  const EscapedBytes escaped = EscapeBytesToText(bmp.data(), bmp.size());
  const C256Decode block(false, int32_t(bmp.size()), escaped.crc, escaped.text.c_str(),
                         int32_t(escaped.length));
  EXPECT_EQ(list.AddImage(block), 2);
  ASSERT_EQ(list.Size(), 3u);
  EXPECT_EQ(PixelsOf(list.At(0)), PixelsOf(picture));
  EXPECT_EQ(PixelsOf(list.At(2)), PixelsOf(picture));
  EXPECT_THROW(list.At(3), std::invalid_argument);

  // 3 tiles a row, 2 rows, row by row from the top left.
  ASSERT_EQ(list.AddTiles(Name(folder / "p.bmp"), 30, 30), 6);
  ASSERT_EQ(list.Size(), 9u);
  for (int i = 0; i < 6; ++i) {
    CPixelBuffer expected;
    // Tile 4 is column 1 of row 1, so it is taken at (30, 30). The tiles follow the three earlier
    // pictures, hence index 3 + i.
    expected.GrabRect(picture, (i % 3) * 30, (i / 3) * 30, 30, 30);
    EXPECT_EQ(PixelsOf(list.At(size_t(3 + i))), PixelsOf(expected)) << i;
  }
  EXPECT_EQ(list.AddTiles(block, 50, 70), 2);
  EXPECT_EQ(list.AddTiles(4242, 1, 1), 6);
  // Degenerate tiles and missing pictures add nothing and never hang.
  for (const auto& [w, h] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{-3, 10},
                            std::pair{10, -1}, std::pair{101, 10}, std::pair{10, 71}}) {
    // A tile one pixel wider or higher than the picture, 101 or 71, gives no tile rather than a
    // cut one.
    EXPECT_EQ(list.AddTiles(Name(folder / "p.bmp"), w, h), 0) << w << " x " << h;
  }
  EXPECT_EQ(list.AddTiles(Name(folder / "missing.bmp"), 10, 10), 0);
  // The sum is 3 pictures and 6 + 2 + 6 tiles; the refused calls have left nothing behind.
  EXPECT_EQ(list.Size(), 17u);
}

}  // namespace
