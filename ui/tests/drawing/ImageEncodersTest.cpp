/*
 * Checks that a surface becomes the right kind of image file, on disk through SaveImage and in
 * memory through EncodeImage. The tests paint the surface's pixels directly, encode them, and let
 * other programs judge the result: ImageMagick's identify for format, size and quality, and PIL
 * for single pixels and palettes. Both programs must therefore be installed where the tests run.
 * The remaining tests cover the encoder lookup, the pixel forms EncodePicture accepts, and what a
 * failed save leaves on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/tests/FileTestSupport.h"
#include "tests/support/TempHome.h"
#include "ui/drawing/COstrelDC.h"
#include "ui/drawing/ImageEncoders.h"
#include "ui/tests/support/UiHarness.h"

namespace {

using filetest::Bytes;
using filetest::Name;

bool StartsWith(const Bytes& bytes, std::initializer_list<uint8_t> magic) {
  // The length is tested first, so an empty or short file gives false and std::equal does not read
  // past its end.
  return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

// These lists are named constants because an initializer_list does not own its elements: the
// copies in the Case tables stay valid only while the originals live.
const std::initializer_list<uint8_t> kJpegMagic = {0xFF, 0xD8, 0xFF};
const std::initializer_list<uint8_t> kPngMagic = {0x89, 0x50, 0x4E, 0x47};
const std::initializer_list<uint8_t> kGifMagic = {'G', 'I', 'F', '8', '9', 'a'};
const std::initializer_list<uint8_t> kBmpMagic = {'B', 'M'};

// A picture with smooth colour changes (many colours) on an opaque surface.
void DrawGradient(COstrelDC& dc, int width, int height) {
  // A failed ASSERT leaves only this helper, and the calling test goes on.
  ASSERT_TRUE(dc.CreateSurface(width, height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Red grows to the right and green downwards, while blue stays at 0x40. The division rounds
      // down, so 255 is not reached: in a 40 x 30 picture the last pixel has red 39 × 255 / 40 =
      // 248 and green 246.
      dc.Bits()[x + y * width] =
          0xFF000000u | uint32_t(x * 255 / width) << 16 | uint32_t(y * 255 / height) << 8 | 0x40;
    }
  }
}

std::string Identify(const std::filesystem::path& path) {
  const testsupport::PeerRun run =
      testsupport::RunProgram("identify", {"-format", "%m %w %h %Q", path.string()});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  return run.output;
}

TEST(FindEncoderClsid, KnowsTheFourTypesExactly) {
  for (const char16_t* mime : {u"image/jpeg", u"image/png", u"image/gif", u"image/bmp"}) {
    EXPECT_GE(FindEncoderClsid(mime), 0);
  }
  EXPECT_NE(FindEncoderClsid(u"image/jpeg"), FindEncoderClsid(u"image/png"));
  // The match is exact: other letter case or a trailing space counts as unknown and gives -1.
  for (const char16_t* mime : {u"Image/JPEG", u"image/tiff", u"", u"image/jpeg "}) {
    EXPECT_EQ(FindEncoderClsid(mime), -1);
  }
}

TEST(SaveImage, FormatFollowsTheLastThreeCharacters) {
  COstrelDC dc;
  DrawGradient(dc, 40, 30);
  const auto folder = testsupport::MakeScratchFolder("formats");
  struct Case {
    const char* name;
    std::initializer_list<uint8_t> magic;
    const char* kind;
  };
  // Letter case does not matter, and "a.JPEG" is recognised by its ending "PEG". An unknown
  // ending, or a name too short to have three characters, falls back to BMP.
  const Case cases[] = {
      {"a.JPEG", kJpegMagic, "JPEG"}, {"a.jpg", kJpegMagic, "JPEG"}, {"a.Png", kPngMagic, "PNG"},
      {"a.gif", kGifMagic, "GIF"},    {"a.tif", kBmpMagic, "BMP3"},  {"ab", kBmpMagic, "BMP3"},
  };
  for (const Case& c : cases) {
    const auto path = folder / c.name;
    ASSERT_TRUE(dc.SaveImage(Name(path), 75)) << c.name;
    const Bytes bytes = filetest::ReadBytes(path);
    EXPECT_TRUE(StartsWith(bytes, c.magic)) << c.name;
    // Only the format and the size are compared. The 6 is the length of " 40 30", so the quality
    // that follows is cut off.
    EXPECT_EQ(Identify(path).substr(0, std::string(c.kind).size() + 6),
              std::string(c.kind) + " 40 30")
        << c.name;
  }
  // The BMP form is the surface's own 32-bit file.
  ASSERT_TRUE(dc.SaveBmp(Name(folder / "same.bmp")));
  EXPECT_EQ(filetest::ReadBytes(folder / "ab"), filetest::ReadBytes(folder / "same.bmp"));
}

TEST(SaveImage, JpegQualityReachesTheEncoder) {
  COstrelDC dc;
  DrawGradient(dc, 64, 48);
  const auto folder = testsupport::MakeScratchFolder("quality");
  for (int quality : {10, 50, 90, 100}) {
    const auto path = folder / ("q" + std::to_string(quality) + ".jpg");
    ASSERT_TRUE(dc.SaveImage(Name(path), quality));
    // A JPEG file does not store its quality as a number. ImageMagick estimates it from the
    // quantisation tables, so agreement shows that the value shaped the encoding.
    EXPECT_EQ(Identify(path), "JPEG 64 48 " + std::to_string(quality));
  }
}

TEST(SaveImage, PngKeepsTheAlphaOfEveryPixel) {
  COstrelDC dc;
  ASSERT_TRUE(dc.CreateSurface(3, 2));
  dc.Fill(0xFFFFFFFF);
  // This is pixel (1, 0), with alpha 0x80 = 128 and red, green and blue 17, 34 and 51. Index 5 is
  // (2, 1), as the surface is 3 wide. PIL prints alpha last.
  dc.Bits()[1] = 0x80112233;
  dc.Bits()[5] = 0x00000000;
  const auto path = testsupport::MakeScratchFolder("alpha") / "alpha.png";
  ASSERT_TRUE(dc.SaveImage(Name(path), 90));
  const testsupport::PeerRun run = testsupport::RunPil(
      "print(im.mode, im.getpixel((1, 0)), im.getpixel((2, 1)), im.getpixel((0, 0)))",
      path.string());
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.output, "RGBA (17, 34, 51, 128) (0, 0, 0, 0) (255, 255, 255, 255)\n");
}

TEST(SaveImage, GifKeepsAFewColoursExactly) {
  COstrelDC dc;
  const uint32_t colours[8] = {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                               0xFF123456, 0xFFFEDCBA, 0xFF808080, 0xFFFFFFFF};
  ASSERT_TRUE(dc.CreateSurface(16, 12));
  // The pattern shifts by one colour a row: row 0 starts with colour 0 and row 1 with (16 × 7 + 1)
  // % 8 = 1. All eight colours are used.
  for (int i = 0; i < 16 * 12; ++i) dc.Bits()[i] = colours[(i * 7 + i / 16) % 8];
  const auto path = testsupport::MakeScratchFolder("gif") / "few.gif";
  ASSERT_TRUE(dc.SaveImage(Name(path), 90));
  const testsupport::PeerRun run = testsupport::RunPil(
      "print(im.size, len(im.getpalette()) // 3)\n"
      "rgb = im.convert('RGB')\n"
      "print(' '.join('%02X%02X%02X' % rgb.getpixel((x, y)) for y in range(12) for x in "
      "range(16)))",
      path.string());
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  // The 8 is the number of palette entries, so the palette must hold no more than the colours in
  // use.
  std::string want = "(16, 12) 8\n";
  for (int i = 0; i < 16 * 12; ++i) {
    char hex[8];
    // Alpha is masked off because PIL prints RGB only. Six digits and the ending zero fit the 8
    // bytes.
    std::snprintf(hex, sizeof hex, "%06X", colours[(i * 7 + i / 16) % 8] & 0xFFFFFF);
    want += (i ? " " : "") + std::string(hex);
  }
  EXPECT_EQ(run.output, want + "\n");
}

TEST(SaveImage, GifOfManyColoursIsQuantised) {
  COstrelDC dc;
  DrawGradient(dc, 300, 200);  // 300 × 200 distinct colour pairs
  const auto path = testsupport::MakeScratchFolder("gifmany") / "many.gif";
  ASSERT_TRUE(dc.SaveImage(Name(path), 90));
  EXPECT_EQ(Identify(path).substr(0, 12), "GIF 300 200 ");
  // getcolors returns None above its limit, and 70000 exceeds the 60000 pixels, so len gets a
  // list. The corner pixel has red 254 and green 253 before quantising, so values over 200 show
  // that the colours stayed close.
  const testsupport::PeerRun run = testsupport::RunPil(
      "im = im.convert('RGB')\n"
      "r, g, b = im.getpixel((299, 199))\n"
      "print(len(im.getcolors(70000)) <= 256, r > 200, g > 200, abs(b - 0x40) < 40)",
      path.string());
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.output, "True True True True\n");
}

TEST(SaveImage, GifOfManyColoursKeepsPureWhiteAndBlack) {
  COstrelDC dc;
  DrawGradient(dc, 300, 200);
  // A drawing's white paper and black lines among the gradient's many colours.
  for (int x = 0; x < 300; ++x) {
    // Row 0 becomes white and row 1 black, colours the gradient itself does not contain.
    dc.Bits()[x] = 0xFFFFFFFF;
    dc.Bits()[300 + x] = 0xFF000000;
  }
  // One lone white pixel at (299, 150) must stay exact too, far from the white row.
  dc.Bits()[299 + 300 * 150] = 0xFFFFFFFF;
  const auto path = testsupport::MakeScratchFolder("gifwhite") / "white.gif";
  ASSERT_TRUE(dc.SaveImage(Name(path), 90));
  // The count above 200 makes sure that keeping white and black does not cost the gradient its
  // palette.
  const testsupport::PeerRun run = testsupport::RunPil(
      "im = im.convert('RGB')\n"
      "print(im.getpixel((5, 0)), im.getpixel((299, 150)), im.getpixel((7, 1)),"
      " len(im.getcolors(70000)) > 200)",
      path.string());
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.output, "(255, 255, 255) (255, 255, 255) (0, 0, 0) True\n");
}

TEST(SaveImage, FailedSaveKeepsTheOldFile) {
  COstrelDC dc;
  DrawGradient(dc, 10, 10);
  const auto folder = testsupport::MakeScratchFolder("savefail");
  filetest::WriteBytes(folder / "old.png", "old picture");
  std::filesystem::create_directory(folder / "dir.png");
  // Three ways to fail: the folder does not exist, the parent is a file, and the target is a
  // directory.
  EXPECT_FALSE(dc.SaveImage(Name(folder / "missing" / "a.png"), 90));
  EXPECT_FALSE(dc.SaveImage(Name(folder / "old.png" / "a.png"), 90));
  EXPECT_FALSE(dc.SaveImage(Name(folder / "dir.png"), 90));
  EXPECT_TRUE(std::filesystem::is_directory(folder / "dir.png"));
  EXPECT_EQ(filetest::ReadBytes(folder / "old.png"), filetest::ToBytes("old picture"));
  // Only old.png and dir.png may remain, so a failed save must also leave no partial or temporary
  // file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);

  COstrelDC empty;  // nothing to save
  EXPECT_FALSE(empty.SaveImage(Name(folder / "old.png"), 90));
  EXPECT_EQ(filetest::ReadBytes(folder / "old.png"), filetest::ToBytes("old picture"));

  ASSERT_TRUE(dc.SaveImage(Name(folder / "old.png"), 90));  // a good save replaces it
  EXPECT_TRUE(StartsWith(filetest::ReadBytes(folder / "old.png"), kPngMagic));
}

TEST(EncodeImage, ExtensionChoosesTheFormat) {
  COstrelDC dc;
  DrawGradient(dc, 32, 24);
  const auto folder = testsupport::MakeScratchFolder("encode");
  struct Case {
    const char16_t* extension;
    std::initializer_list<uint8_t> magic;
  };
  // The whole extension is compared here: "jpeg" gives JPEG but "peg" gives BMP, although
  // SaveImage accepts the ending of "a.JPEG". Empty and unknown extensions give BMP.
  const Case cases[] = {{u"JPG", kJpegMagic}, {u"jpeg", kJpegMagic}, {u"png", kPngMagic},
                        {u"GIF", kGifMagic},  {u"bmp", kBmpMagic},   {u"", kBmpMagic},
                        {u"xyz", kBmpMagic},  {u"peg", kBmpMagic}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> bytes = dc.EncodeImage(c.extension);
    EXPECT_TRUE(StartsWith(bytes, c.magic)) << std::string(c.extension, c.extension + 3);
  }
  const std::vector<uint8_t> jpeg = dc.EncodeImage(u"jpg");
  filetest::WriteBytes(folder / "encoded", jpeg);
  // EncodeImage takes no quality, and its JPEG comes out at 90.
  EXPECT_EQ(Identify(folder / "encoded"), "JPEG 32 24 90");
  const std::vector<uint8_t> bmp = dc.EncodeImage(u"bmp");
  // The headers take 14 + 40 = 54 bytes and the pixels 32 × 24 × 4 = 3072.
  EXPECT_EQ(bmp.size(), 54u + 32 * 24 * 4);
}

TEST(EncodePicture, RefusesOtherPixelForms) {
  QImage rgb(4, 4, QImage::Format_RGB888);
  rgb.fill(Qt::red);
  // An empty result is the failure signal. An RGB888 image, a null image and an unknown type give
  // it, while ARGB32 with a known type does not.
  EXPECT_TRUE(EncodePicture(rgb, u"image/png", 90).empty());
  EXPECT_TRUE(EncodePicture(QImage(), u"image/bmp", 90).empty());
  QImage argb(4, 4, QImage::Format_ARGB32);
  argb.fill(Qt::red);
  EXPECT_TRUE(EncodePicture(argb, u"image/tiff", 90).empty());
  EXPECT_FALSE(EncodePicture(argb, u"image/gif", 90).empty());
}

}  // namespace
