/*
 * Checks the BMP encoder and decoder against file images put together byte by byte. A BmpSpec
 * describes the parts of a file, Build lays them out in file order, and Decoded turns the bytes
 * into 0xAARRGGBB pixels with the top row first, so most decoder cases are a spec and the pixels
 * expected from it. Refusals are tested by taking a picture known to decode and breaking one thing
 * in it. The last test compares the decoder with Pillow on files written by Pillow and
 * ImageMagick.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/tests/FileTestSupport.h"
#include "tests/support/TempHome.h"
#include "ui/drawing/BmpFiles.h"
#include "ui/tests/support/UiHarness.h"

namespace {

using filetest::Bytes;

// Appends the low `bytes` bytes, lowest first: 5000 in four bytes is 88 13 00 00. Negative sizes
// arrive converted to unsigned, so -2 becomes FE FF FF FF. `bytes` must not exceed 4, as a shift
// by 32 or more is undefined for this type.
void Put(Bytes& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// The parts of a BMP file image for the tests to vary.
struct BmpSpec {
  // The defaults describe a plain 2 × 2 picture at 24 bits, so a case names just what it changes.
  uint32_t infoSize = 40;
  int32_t width = 2;
  // A negative height means that the rows are stored from the top down.
  int32_t height = 2;
  uint16_t planes = 1;
  uint16_t bits = 24;
  uint32_t compression = 0;
  // With 0 the data runs to the end of the file; another value limits how much of it is read for
  // run-length pictures.
  uint32_t imageSize = 0;
  // With 0 the palette has the full number of entries for the depth, 256 at 8 bits.
  uint32_t colorsUsed = 0;
  std::vector<uint32_t> masks;  // red, green, blue: after a 40-byte header, else inside it
  Bytes palette;                // the entries as stored
  // Stored as given: rows at plain depths must already be padded to a multiple of four bytes.
  Bytes pixels;
  int64_t pixelOffset = -1;  // -1: right after the palette

  BmpSpec& Info(uint32_t size) { return Set(infoSize, size); }
  BmpSpec& Size(int32_t w, int32_t h) {
    width = w;
    return Set(height, h);
  }
  BmpSpec& Planes(uint16_t count) { return Set(planes, count); }
  BmpSpec& Bits(uint16_t count) { return Set(bits, count); }
  BmpSpec& Compression(uint32_t kind) { return Set(compression, kind); }
  BmpSpec& ImageSize(uint32_t bytes) { return Set(imageSize, bytes); }
  BmpSpec& Colours(uint32_t count) { return Set(colorsUsed, count); }
  BmpSpec& Masks(std::vector<uint32_t> values) { return Set(masks, std::move(values)); }
  BmpSpec& Palette(Bytes entries) { return Set(palette, std::move(entries)); }
  BmpSpec& Pixels(Bytes bytes) { return Set(pixels, std::move(bytes)); }
  BmpSpec& Offset(int64_t at) { return Set(pixelOffset, at); }

 private:
  // Returning the object lets the setters be chained on a temporary. The result has to be copied
  // within the same expression, as the cases do, since the temporary ends with it.
  template <typename T, typename V>
  BmpSpec& Set(T& field, V value) {
    field = std::move(value);
    return *this;
  }
};

// Performs no checks, so impossible headers can be built for the refusal tests.
Bytes Build(const BmpSpec& spec) {
  Bytes info;
  Put(info, spec.infoSize, 4);
  // The 12-byte header has two-byte sizes and ends after the bit depth; compression, image size
  // and colour count from the spec are not written at all.
  if (spec.infoSize == 12) {
    Put(info, uint32_t(spec.width), 2);
    Put(info, uint32_t(spec.height), 2);
    Put(info, spec.planes, 2);
    Put(info, spec.bits, 2);
  } else {
    Put(info, uint32_t(spec.width), 4);
    Put(info, uint32_t(spec.height), 4);
    Put(info, spec.planes, 2);
    Put(info, spec.bits, 2);
    Put(info, spec.compression, 4);
    Put(info, spec.imageSize, 4);
    Put(info, 2835, 4);
    Put(info, 2835, 4);
    Put(info, spec.colorsUsed, 4);
    Put(info, 0, 4);
    // After a 40-byte header the masks follow it, as many as were given. Longer headers have four
    // mask slots inside, so missing ones are written as 0, and the rest is filled with zeros: for
    // 108 bytes, 40 + 16 = 56 are written and 52 added.
    if (spec.infoSize == 40) {
      for (uint32_t mask : spec.masks) Put(info, mask, 4);
    } else {
      for (size_t i = 0; i < 4; ++i) Put(info, i < spec.masks.size() ? spec.masks[i] : 0, 4);
      info.resize(spec.infoSize, 0);
    }
  }
  // Without a palette or masks the pixels follow the two headers at 14 + 40 = 54.
  const size_t offset =
      spec.pixelOffset >= 0 ? size_t(spec.pixelOffset) : 14 + info.size() + spec.palette.size();
  Bytes out = {'B', 'M'};
  Put(out, uint32_t(offset + spec.pixels.size()), 4);
  Put(out, 0, 4);
  Put(out, uint32_t(offset), 4);
  out.insert(out.end(), info.begin(), info.end());
  out.insert(out.end(), spec.palette.begin(), spec.palette.end());
  // Fills a gap when the offset lies beyond the palette. The maximum keeps an offset that is too
  // small, such as 30, from cutting off the headers; then just the stored number is wrong, which
  // is what that case needs.
  out.resize(std::max(out.size(), offset), 0);
  out.insert(out.end(), spec.pixels.begin(), spec.pixels.end());
  return out;
}

// A refused file gives an empty vector. For an accepted one the number of pixels is checked
// against the sizes on the way, with the product computed in size_t.
std::vector<uint32_t> Decoded(const Bytes& bytes) {
  const std::optional<DecodedBitmap> bitmap = DecodeBmp(bytes);
  if (!bitmap) return {};
  EXPECT_EQ(bitmap->pixels.size(), size_t(bitmap->width) * bitmap->height);
  return bitmap->pixels;
}

using Want = std::vector<uint32_t>;

TEST(EncodeBmp32, HeadersAndBottomUpRows) {
  const uint32_t pixels[] = {0x01020304, 0x05060708};  // one column, two rows
  const Bytes bytes = EncodeBmp32(pixels, 1, 2);
  // 62 is the 54 bytes of headers plus two rows of one four-byte pixel, and 8 is the size of the
  // pixels alone. The lower row comes first and each pixel starts with its lowest byte, so
  // 0x05060708 is stored as 8 7 6 5 before the upper row.
  const Bytes want = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,         //
                      40,  0,   0,  0, 1, 0, 0, 0, 2, 0, 0,  0, 1, 0, 32, 0,  //
                      0,   0,   0,  0, 8, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0,  //
                      0,   0,   0,  0, 0, 0, 0, 0,                            //
                      8,   7,   6,  5, 4, 3, 2, 1};
  EXPECT_EQ(bytes, want);
  // A zero size or missing pixels give an empty result instead of a file.
  EXPECT_TRUE(EncodeBmp32(pixels, 0, 2).empty());
  EXPECT_TRUE(EncodeBmp32(nullptr, 1, 1).empty());
  // Read back with alpha made opaque.
  EXPECT_EQ(Decoded(bytes), (Want{0xFF020304, 0xFF060708}));
}

TEST(DecodeBmp, HeaderForms) {
  struct Case {
    const char* name;
    BmpSpec spec;
    Want want;
  };
  // Two pixels of three bytes make 6, padded to 8 for each row.
  const Bytes rgb24 = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0, 0,   // bottom row
                       0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0, 0};  // top row
  // Top row first, and the stored order is blue, green, red: 11 12 13 becomes 0xFF131211.
  const Want rgb24Want = {0xFF131211, 0xFF161514, 0xFF030201, 0xFF060504};
  auto mono = [](const char* bits) {  // top row first
    Want want;
    for (const char* p = bits; *p; ++p) want.push_back(*p == '1' ? 0xFFFFFFFF : 0xFF000000);
    return want;
  };
  // A core header has no colour count, so all 256 entries of three bytes are needed for 8 bits.
  // Entry 1 therefore starts at byte 3.
  Bytes corePalette(256 * 3, 0);
  corePalette[3] = 0x30;  // entry 1: blue 0x30, green 0x20, red 0x10
  corePalette[4] = 0x20;
  corePalette[5] = 0x10;
  // At 1 bit the highest bit is the leftmost pixel: 10100000 01 gives the lower row 1010000001. At
  // 4 bits the high half comes first, so 0x10 is entry 1 and then entry 0. At 5-5-5 the bytes 00
  // 7C form 0x7C00, five full red bits, which are stretched to 255. With the masks of the version
  // 4 case red is the lowest byte, so 11 22 33 44 reads as 0xFF112233 and the unmasked 44 is
  // dropped.
  const Case cases[] = {
      {"core header, 24 bits", BmpSpec().Info(12).Pixels(rgb24), rgb24Want},
      {"info header, 24 bits", BmpSpec().Pixels(rgb24), rgb24Want},
      {"version 4 header", BmpSpec().Info(108).Pixels(rgb24), rgb24Want},
      {"version 5 header", BmpSpec().Info(124).Pixels(rgb24), rgb24Want},
      {"top-down rows",
       BmpSpec().Size(2, -2).Pixels(rgb24),
       {0xFF030201, 0xFF060504, 0xFF131211, 0xFF161514}},
      {"core header, 8 bits, three-byte palette",
       BmpSpec().Info(12).Size(1, 1).Bits(8).Palette(corePalette).Pixels({1, 0, 0, 0}),
       {0xFF102030}},
      {"1 bit, black and white",
       BmpSpec()
           .Size(10, 2)
           .Bits(1)
           .Palette({0, 0, 0, 0, 255, 255, 255, 0})
           .Pixels({0b10100000, 0b01000000, 0, 0, 0b01011111, 0b11000000, 0, 0}),
       mono("0101111111"
            "1010000001")},
      {"4 bits, two colours used",  // index 7 is beyond the palette: black
       BmpSpec()
           .Size(3, 1)
           .Bits(4)
           .Colours(2)
           .Palette({0x10, 0x20, 0x30, 0, 0x40, 0x50, 0x60, 0})
           .Pixels({0x10, 0x70, 0, 0}),
       {0xFF605040, 0xFF302010, 0xFF000000}},
      {"16 bits, 5-5-5",
       BmpSpec().Size(2, 1).Bits(16).Pixels({0x00, 0x7C, 0xFF, 0x03}),
       {0xFFFF0000, 0xFF00FFFF}},
      {"16 bits, 5-6-5 bit fields",
       BmpSpec()
           .Size(1, 1)
           .Bits(16)
           .Compression(3)
           .Masks({0xF800, 0x07E0, 0x001F})
           .Pixels({0xE0, 0x07, 0, 0}),
       {0xFF00FF00}},
      {"32 bits, bit fields in a version 4 header",
       BmpSpec()
           .Info(108)
           .Size(1, 1)
           .Bits(32)
           .Compression(3)
           .Masks({0x000000FF, 0x0000FF00, 0x00FF0000})
           .Pixels({0x11, 0x22, 0x33, 0x44}),
       {0xFF112233}},
      {"32 bits, alpha ignored", BmpSpec().Size(1, 1).Bits(32).Pixels({1, 2, 3, 0}), {0xFF030201}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decoded(Build(c.spec)), c.want) << c.name;
}

TEST(DecodeBmp, RunLengthForms) {
  // Four entries of four bytes, blue first: black, blue, green, red, matching k, b, g and r below.
  const Bytes palette = {0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0};
  const uint32_t k = 0xFF000000, b = 0xFF0000FF, g = 0xFF00FF00, r = 0xFFFF0000;
  // 8 bits: bottom row "2 × blue"; jump 1 right and 1 up; "green"; end.
  const BmpSpec rle8 =
      BmpSpec().Size(4, 2).Bits(8).Compression(1).Colours(4).Palette(palette).Pixels(
          {2, 1, 0, 2, 1, 1, 1, 2, 0, 1});
  // After two blue pixels the position is column 2 of the bottom row; the jump leads to column 3
  // of the top row, where the green one lands. Pixels that were skipped are black.
  EXPECT_EQ(Decoded(Build(rle8)), (Want{k, k, k, g, b, b, k, k}));
  // 4 bits: run of five alternating red/green, end of row, absolute run of three, end.
  const BmpSpec rle4 =
      BmpSpec().Size(5, 2).Bits(4).Compression(2).Colours(4).Palette(palette).Pixels(
          {5, 0x32, 0, 0, 0, 3, 0x12, 0x30, 0, 1});
  // The run byte 0x32 alternates entries 3 and 2, giving r g r g r. The absolute run takes the
  // half bytes 1, 2, 3 from 0x12 0x30 and leaves the last two pixels of the top row black.
  EXPECT_EQ(Decoded(Build(rle4)), (Want{b, g, r, k, k, r, g, r, g, r}));
  // Without the end mark the picture ends with the data.
  BmpSpec open = rle8;
  open.pixels.resize(open.pixels.size() - 2);
  EXPECT_EQ(Decoded(Build(open)), (Want{k, k, k, g, b, b, k, k}));
  // An absolute run or a jump that needs bytes past the data is refused.
  BmpSpec cutRun = rle8;
  // A run of five is announced and two bytes follow.
  cutRun.pixels = {0, 5, 1, 2};
  EXPECT_TRUE(Decoded(Build(cutRun)).empty());
  BmpSpec cutJump = rle8;
  // A jump needs two bytes, right and up, and one is there.
  cutJump.pixels = {0, 2, 1};
  EXPECT_TRUE(Decoded(Build(cutJump)).empty());
  // The image size limits the data.
  BmpSpec limited = rle8;
  // Two bytes cover the first pair alone, so the two blue pixels are drawn and the rest stays
  // black.
  limited.imageSize = 2;
  EXPECT_EQ(Decoded(Build(limited)), (Want{k, k, k, k, b, b, k, k}));
}

TEST(DecodeBmp, RefusesWhatItCannotTrust) {
  // Two palette entries of four bytes and two rows of two pixels padded to four. That it decodes
  // is asserted first, so a refusal below comes from the change made and not from the base
  // picture.
  const BmpSpec good =
      BmpSpec().Size(2, 2).Bits(8).Colours(2).Palette(Bytes(8, 0x40)).Pixels(Bytes(8, 1));
  ASSERT_FALSE(Decoded(Build(good)).empty());
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // Works on a copy of `good`, so the changes of one case do not reach the next.
  auto with = [&](auto change) {
    BmpSpec spec = good;
    change(spec);
    return Build(spec);
  };
  Bytes badMark = Build(good);
  badMark[1] = 'A';
  Bytes pastTheBlock = Build(good);
  // Bytes 10 and 11 are the low half of the pixel offset in the file header. The whole file has 14
  // + 40 + 8 + 8 = 70 bytes, so 5000 lies far outside.
  pastTheBlock[10] = 0x88;  // pixel offset 5000
  pastTheBlock[11] = 0x13;
  const Bytes full = Build(good);
  // The lowest height is a case of its own because INT32_MIN has no positive counterpart in 32
  // bits, so its row count cannot be had by plain negation. The largest picture needs over 4 GiB
  // even at one byte a pixel, while its run-length data is just an end mark; the size of the file
  // therefore gives no hint, and the refusal has to come from the dimensions.
  const Case cases[] = {
      {"eight garbage bytes", {1, 2, 3, 4, 5, 6, 7, 8}},
      {"no bytes", {}},
      {"only the file header", Bytes(full.begin(), full.begin() + 14)},
      {"wrong mark", badMark},
      {"64-byte header", with([](BmpSpec& s) { s.infoSize = 64; })},
      {"header past the block", Bytes(full.begin(), full.begin() + 40)},
      {"width 0", with([](BmpSpec& s) { s.width = 0; })},
      {"width 70000", with([](BmpSpec& s) { s.width = 70000; })},
      {"negative width", with([](BmpSpec& s) { s.width = -2; })},
      {"height 0", with([](BmpSpec& s) { s.height = 0; })},
      {"height -70000", with([](BmpSpec& s) { s.height = -70000; })},
      {"lowest height", with([](BmpSpec& s) { s.height = INT32_MIN; })},
      {"two planes", with([](BmpSpec& s) { s.planes = 2; })},
      {"2 bits", with([](BmpSpec& s) { s.bits = 2; })},
      {"16 bits in a core header",
       Build(BmpSpec().Info(12).Size(1, 1).Bits(16).Pixels(Bytes(4, 0)))},
      {"JPEG inside", with([](BmpSpec& s) { s.compression = 4; })},
      {"run length at 24 bits", with([](BmpSpec& s) {
         s.bits = 24;
         s.compression = 1;
       })},
      {"run length top-down", with([](BmpSpec& s) {
         // Run length at 8 bits is a valid pair, so the negative height alone is the reason for
         // the refusal.
         s.compression = 1;
         s.height = -2;
       })},
      {"bit fields at 8 bits", with([](BmpSpec& s) { s.compression = 3; })},
      {"300 colours at 8 bits", with([](BmpSpec& s) { s.colorsUsed = 300; })},
      {"palette past the block", with([](BmpSpec& s) {
         s.colorsUsed = 0;  // 256 entries wanted, 2 given
         // Without pixels the file ends right after the two entries, so the palette of 256 × 4
         // bytes runs past the end.
         s.pixels.clear();
       })},
      {"pixels start inside the header", with([](BmpSpec& s) { s.pixelOffset = 30; })},
      {"pixels start past the block", pastTheBlock},
      {"pixel data past the block", Bytes(full.begin(), full.end() - 1)},
      {"bit fields past the block",  // no masks after the header
       Build(BmpSpec().Size(1, 1).Bits(32).Compression(3))},
      {"more than 1 GiB of pixels", Build(BmpSpec()
                                              .Size(65535, 65535)
                                              .Bits(8)
                                              .Compression(1)
                                              .Colours(1)
                                              .Palette(Bytes(4, 0))
                                              .Pixels({0, 1}))},
  };
  for (const Case& c : cases) EXPECT_FALSE(DecodeBmp(c.bytes).has_value()) << c.name;
}

// Writes `count` colours, one a pixel of a 5 × 3 picture, in each form another program
// writes, and checks that the pixels read the same here and there.
TEST(DecodeBmp, ReadsWhatOtherProgramsWrite) {
  const auto folder = testsupport::MakeScratchFolder("peers");
  // Makes one source picture and saves it in eight forms. Rows of five pixels need padding, 15
  // bytes to 16 at 24 bits. The run needs Pillow and the `convert` command; check=True turns a
  // failing conversion into a nonzero exit code, which the assertion below reports.
  const testsupport::PeerRun made = testsupport::RunPython(
      "import sys, subprocess\n"
      "from PIL import Image\n"
      "folder = sys.argv[1]\n"
      "im = Image.new('RGB', (5, 3))\n"
      "im.putdata([((i * 40) % 256, (i * 90) % 256, (i * 13) % 256) for i in range(15)])\n"
      "im.save(folder + '/src.png')\n"
      "for mode in ['1', 'L', 'P', 'RGB', 'RGBA']:\n"
      "    im.convert(mode).save(folder + '/pil_' + mode + '.bmp')\n"
      "for name, args in [('im_core', ['BMP2:']), ('im_rle8', ['-colors', '8', '-compress',\n"
      "        'RLE', 'BMP3:']), ('im_v5', ['-alpha', 'on', 'BMP:'])]:\n"
      "    target = args[-1] + folder + '/' + name + '.bmp'\n"
      "    subprocess.run(['convert', folder + '/src.png'] + args[:-1] + [target], check=True)\n",
      {folder.string()});
  ASSERT_EQ(made.exitCode, 0) << made.errors;
  for (const char* name :
       {"pil_1", "pil_L", "pil_P", "pil_RGB", "pil_RGBA", "im_core", "im_rle8", "im_v5"}) {
    const auto path = folder / (std::string(name) + ".bmp");
    // The expected pixels come from Pillow reading the same file, not from the source picture,
    // because the forms with few colours have already lost some. Rows are read from the top, and
    // the fixed FF matches the opaque alpha the decoder gives.
    const testsupport::PeerRun read = testsupport::RunPil(
        "im = im.convert('RGB')\n"
        "print(' '.join('FF%02X%02X%02X' % im.getpixel((x, y)) for y in range(3) "
        "for x in range(5)))",
        path.string());
    ASSERT_EQ(read.exitCode, 0) << name << read.errors;
    std::string mine;
    // A refused file leaves the text empty, so it fails the comparison under its name.
    for (uint32_t pixel : Decoded(filetest::ReadBytes(path))) {
      // Eight digits and the closing zero take 9 of the 12 bytes.
      char hex[12];
      std::snprintf(hex, sizeof hex, "%08X", pixel);
      mine += (mine.empty() ? "" : " ") + std::string(hex);
    }
    EXPECT_EQ(mine + "\n", read.output) << name;
  }
}

}  // namespace
