/*
 * Checks the surface that COstrelDC owns: its creation and memory reuse, the image headers over
 * its pixels, blits, bitmap saving and loading, and screen grabs. SmallPictureBmp and
 * DrawSmallPicture describe one 3 × 2 picture as file bytes and as pixels, so saving and loading
 * are held against the same data. A recurring rule is that a refused size, file, resource or blob
 * leaves the previous surface in place. The tests need a running Qt application, and some start
 * other programs or write to scratch folders.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <array>
#include <cstring>
#include <filesystem>

#include "core/files/TextBlob.h"
#include "core/tests/FileTestSupport.h"
#include "platform/MemoryMapping.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempHome.h"
#include "ui/drawing/COstrelDC.h"
#include "ui/tests/support/UiHarness.h"

namespace {

using filetest::Bytes;
using filetest::Name;

// The bytes B, G, R, A of one pixel as the surface stores them.
std::array<uint8_t, 4> StoredBytes(const COstrelDC& dc, int x, int y) {
  std::array<uint8_t, 4> bytes{};
  // Copies raw memory instead of shifting the 32-bit value, so the result shows the byte order
  // that is really stored. Rows follow each other without gaps, hence x + y * Width() pixels of 4
  // bytes.
  std::memcpy(bytes.data(), reinterpret_cast<const uint8_t*>(dc.Bits()) + (x + y * dc.Width()) * 4,
              4);
  return bytes;
}

TEST(COstrelDC, NoSurfaceAtFirst) {
  COstrelDC dc;
  EXPECT_FALSE(dc.HasSurface());
  EXPECT_EQ(dc.Width(), 0);
  EXPECT_EQ(dc.Height(), 0);
  EXPECT_EQ(dc.Bits(), nullptr);
  EXPECT_TRUE(dc.Image().isNull());
  dc.Fill(0xFF336699);  // nothing to fill
  EXPECT_TRUE(dc.EncodeImage(u"png").empty());
  // Without a surface saving must report failure, even though the folder exists and could be
  // written.
  EXPECT_FALSE(dc.SaveBmp(Name(testsupport::MakeScratchFolder("none") / "a.bmp")));
}

TEST(COstrelDC, RefusedSizesKeepThePreviousSurface) {
  COstrelDC dc;
  ASSERT_TRUE(dc.CreateSurface(30, 20));
  // Kept to show that a refused size neither moves nor replaces the pixel memory.
  uint32_t* bits = dc.Bits();
  struct Size {
    int width;
    int height;
  };
  // The last two need more than 1 GiB (16384 × 16384 × 4 + 128 bytes), or overflow 32 bits.
  for (const Size s :
       {Size{0, 10}, Size{10, -1}, Size{-5, -5}, Size{16384, 16384}, Size{65536, 65536}}) {
    EXPECT_FALSE(dc.CreateSurface(s.width, s.height)) << s.width << " x " << s.height;
    EXPECT_EQ(dc.Bits(), bits);
    EXPECT_EQ(dc.Width(), 30);
    EXPECT_EQ(dc.Height(), 20);
  }
  // 16383 × 16383 × 4 + 128 = 1,073,610,884 bytes, under the 1,073,741,824 of 1 GiB.
  EXPECT_TRUE(dc.CreateSurface(16383, 16383));  // just below 1 GiB
}

TEST(COstrelDC, MemoryGrowsOnlyForMorePixels) {
  COstrelDC dc;
  ASSERT_TRUE(dc.CreateSurface(100, 100));
  // The mapping holds 4 bytes per pixel plus 128 more: 40,128 bytes here.
  EXPECT_EQ(dc.MappedBytes(), 100u * 100 * 4 + 128);
  dc.Fill(0xFFFFFFFF);

  ASSERT_TRUE(dc.CreateSurface(120, 90));  // 10,800 pixels: more than mapped
  EXPECT_EQ(dc.MappedBytes(), 43328u);
  uint32_t* grown = dc.Bits();
  for (int i = 0; i < 120 * 90; ++i) ASSERT_EQ(grown[i], 0u) << i;  // a new mapping is zeroed
  dc.Fill(0xFF102030);

  const qint64 key = dc.Image().cacheKey();
  // Needs 40,128 bytes and 43,328 are mapped, so the memory stays and does not shrink. A caller
  // that wants a blank surface has to call Fill after CreateSurface.
  ASSERT_TRUE(dc.CreateSurface(100, 100));
  EXPECT_EQ(dc.Bits(), grown);
  EXPECT_EQ(dc.MappedBytes(), 43328u);
  EXPECT_EQ(dc.Bits()[0], 0xFF102030u);   // reused memory keeps the last picture
  EXPECT_NE(dc.Image().cacheKey(), key);  // a new header on every call
  // Also 10,800 pixels in another shape: the pixel count decides about new memory, not the width
  // or height.
  ASSERT_TRUE(dc.CreateSurface(90, 120));
  EXPECT_EQ(dc.Bits(), grown);
  EXPECT_EQ(dc.Width(), 90);
  EXPECT_EQ(dc.Height(), 120);
  EXPECT_EQ(dc.Image().size(), QSize(90, 120));
}

TEST(COstrelDC, HeadersShareThePixels) {
  COstrelDC dc;
  ASSERT_TRUE(dc.CreateSurface(7, 5));
  const QImage& argb = dc.ArgbImage();
  EXPECT_EQ(dc.Image().format(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(argb.format(), QImage::Format_ARGB32);
  EXPECT_EQ(dc.Image().constBits(), reinterpret_cast<const uchar*>(dc.Bits()));
  EXPECT_EQ(argb.constBits(), reinterpret_cast<const uchar*>(dc.Bits()));
  // 7 pixels × 4 bytes, with no padding at the end of a row. Indexing with x + y * Width() relies
  // on this.
  EXPECT_EQ(dc.Image().bytesPerLine(), 28);
  // 3780 dots per metre correspond to 96 dots per inch (96 / 0.0254 is about 3779.5).
  EXPECT_EQ(dc.Image().dotsPerMeterX(), 3780);
  EXPECT_EQ(dc.Image().dotsPerMeterY(), 3780);
  EXPECT_EQ(argb.dotsPerMeterX(), 3780);

  {
    // If QImage detached here, it would paint into a private copy, and Bits() and the other header
    // would no longer see the result. The block ends the painter before the pixels are read.
    QPainter painter(&dc.Image());
    painter.fillRect(QRect(2, 1, 1, 1), QColor(0x11, 0x22, 0x33));
  }
  EXPECT_EQ(dc.Image().constBits(), reinterpret_cast<const uchar*>(dc.Bits()));  // no detach
  // The colour is opaque, so its premultiplied and plain forms are the same value and both headers
  // agree on it.
  EXPECT_EQ(dc.Bits()[2 + 1 * 7], 0xFF112233u);
  EXPECT_EQ(argb.pixel(2, 1), 0xFF112233u);
}

TEST(COstrelDC, FillSetsEveryPixelOfTheSurfaceOnly) {
  COstrelDC dc;
  ASSERT_TRUE(dc.CreateSurface(40, 30));
  // The memory of the 40 × 30 surface is reused, so index 35, one past the 7 × 5 surface, is still
  // owned and can serve as a guard pixel.
  ASSERT_TRUE(dc.CreateSurface(7, 5));  // inside the larger memory
  // Some values repeat one byte four times and others do not; a fill that wrote one byte
  // everywhere would pass for 0x7F7F7F7F but fail for 0x01020304.
  for (const uint32_t argb : {0xFFFFFFFFu, 0x00000000u, 0x7F7F7F7Fu, 0xFF7F7F7Fu, 0x01020304u}) {
    dc.Bits()[35] = 0x12345678u;  // just past the surface
    dc.Fill(argb);
    for (int i = 0; i < 35; ++i) ASSERT_EQ(dc.Bits()[i], argb) << std::hex << argb << " " << i;
    EXPECT_EQ(dc.Bits()[35], 0x12345678u);
  }
}

TEST(COstrelDC, FillAndPixelLayout) {
  COstrelDC dc;
  ASSERT_TRUE(dc.CreateSurface(6, 4));
  dc.Fill(0xFF336699);
  for (int i = 0; i < 24; ++i) ASSERT_EQ(dc.Bits()[i], 0xFF336699u);
  // Value 0xFF336699 lies in memory as 99 66 33 FF: the low byte, blue, comes first.
  EXPECT_EQ(StoredBytes(dc, 5, 3), (std::array<uint8_t, 4>{0x99, 0x66, 0x33, 0xFF}));

  dc.Bits()[4 + 2 * 6] = 0xFF0000FF;
  EXPECT_EQ(StoredBytes(dc, 4, 2), (std::array<uint8_t, 4>{0xFF, 0x00, 0x00, 0xFF}));
  EXPECT_EQ(dc.ArgbImage().pixel(4, 2), 0xFF0000FFu);
}

TEST(COstrelDC, BlitPutsTheTopRowOnTop) {
  COstrelDC dc;
  ASSERT_TRUE(dc.CreateSurface(4, 3));
  dc.Fill(0xFFFFFFFF);
  dc.Bits()[0] = 0xFFFF0000;          // (0, 0)
  dc.Bits()[3 + 2 * 4] = 0xFF0000FF;  // (3, 2)
  QImage target(20, 20, QImage::Format_ARGB32);
  target.fill(0x80112233);
  {
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Surface pixel (0, 0) lands on (5, 7) and (3, 2) on (8, 9). The painter's composition mode
    // has to be as before afterwards.
    dc.BlitTo(painter, 5, 7);
    EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_SourceOver);
  }
  EXPECT_EQ(target.pixel(5, 7), 0xFFFF0000u);
  EXPECT_EQ(target.pixel(8, 9), 0xFF0000FFu);
  EXPECT_EQ(target.pixel(6, 7), 0xFFFFFFFFu);
  // One pixel left of the copy, and below it one diagonally past its last pixel; both keep the
  // background.
  EXPECT_EQ(target.pixel(4, 7), 0x80112233u);
  EXPECT_EQ(target.pixel(9, 10), 0x80112233u);

  COstrelDC translucent;  // the copy replaces, it does not blend
  ASSERT_TRUE(translucent.CreateSurface(1, 1));
  translucent.Fill(0x00000000);
  QPainter painter(&target);
  // Drawing a fully transparent pixel with SourceOver would leave 0x80112233 in the target, so
  // reading 0 shows a plain replacement.
  translucent.BlitTo(painter, 0, 0);
  painter.end();
  EXPECT_EQ(target.pixel(0, 0), 0x00000000u);
}

TEST(COstrelDC, AnOpaqueBlitCopiesItsAreaAsTheWholeBlitDoes) {
  COstrelDC dc;
  ASSERT_TRUE(dc.CreateSurface(6, 5));
  // The largest product, 29 * 0x0813E5 = 15,352,049, stays below 2^24, so it never reaches the
  // alpha byte: the pixels are opaque and differ from one another.
  for (int i = 0; i < 30; ++i) dc.Bits()[i] = 0xFF000000u | uint32_t(i * 0x0813E5);
  // The surface will cover columns 5 to 10 and rows 7 to 11. The second piece runs to column 11,
  // one past the surface, where the background has to stay.
  const QRegion area = QRegion(QRect(5, 7, 2, 2)) + QRect(8, 9, 4, 3);  // two pieces
  for (const QImage::Format format :
       {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32}) {
    QImage whole(20, 20, format);
    whole.fill(0x80112233);
    QImage target = whole.copy();
    {
      QPainter painter(&whole);
      dc.BlitTo(painter, 5, 7);
    }
    {
      QPainter painter(&target);
      dc.BlitOpaqueTo(painter, 5, 7, area);
      EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_SourceOver);
      // The area must not remain on the painter as a clip, or the caller's later drawing would be
      // cut to it.
      EXPECT_FALSE(painter.hasClipping());
    }
    QImage expected = whole.copy();
    expected.fill(0x80112233);
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 20; ++x) {
        // Inside the area the expected pixel is what the whole blit produced, in the same format;
        // elsewhere it is the background.
        if (area.contains(QPoint(x, y))) expected.setPixel(x, y, whole.pixel(x, y));
      }
    }
    EXPECT_EQ(target, expected) << format;
    EXPECT_EQ(target.pixel(10, 11), dc.Bits()[5 + 4 * 6]);  // the surface's last pixel
  }
}

TEST(COstrelDC, WithoutMappingItUsesItsOwnMemory) {
  COstrelDC dc;
  // Has to exist before CreateSurface, so that the surface is made while mapping fails.
  platform::ScopedMapFailure failure;
  ASSERT_TRUE(dc.CreateSurface(10, 10));
  // The fallback memory follows the same size rule, 100 × 4 + 128 bytes, and is likewise zeroed
  // and reused for another shape of 100 pixels.
  EXPECT_EQ(dc.MappedBytes(), 528u);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(dc.Bits()[i], 0u);
  dc.Fill(0xFF000000);
  uint32_t* bits = dc.Bits();
  ASSERT_TRUE(dc.CreateSurface(5, 20));
  EXPECT_EQ(dc.Bits(), bits);
}

// The header gives file size 78 = 14 + 40 + 24, pixel data at offset 54, and 32 bits per pixel.
// The height 2 is positive, which in a BMP means that the bottom row is stored first.
Bytes SmallPictureBmp() {
  // 3 × 2, top row: 0x11223344, 0x55667788, 0x99AABBCC; bottom row 0xFF000000, 0xFFFFFFFF,
  // 0x00010203.
  Bytes bytes = {'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  //
                 40,  0,   0,  0, 3, 0, 0, 0, 2, 0, 0,  0, 1, 0, 32, 0, 0, 0, 0, 0,
                 24,  0,   0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0};
  // Pixels are stored as B, G, R, A, so 0xFF000000 from the bottom row begins the data as 00 00 00
  // FF. A row takes 12 bytes, already a multiple of 4, so it needs no padding.
  const Bytes rows = {0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0x02, 0x01, 0x00,
                      0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55, 0xCC, 0xBB, 0xAA, 0x99};
  bytes.insert(bytes.end(), rows.begin(), rows.end());
  return bytes;
}

void DrawSmallPicture(COstrelDC& dc) {
  // A failed ASSERT returns from this helper but not from the calling test, which then goes on.
  ASSERT_TRUE(dc.CreateSurface(3, 2));
  const uint32_t pixels[] = {0x11223344, 0x55667788, 0x99AABBCC,
                             0xFF000000, 0xFFFFFFFF, 0x00010203};
  // One copy of 24 bytes is enough because the surface's rows are adjacent and run from top to
  // bottom.
  std::memcpy(dc.Bits(), pixels, sizeof pixels);
}

TEST(COstrelDC, SaveBmpWritesTheExactFile) {
  COstrelDC dc;
  DrawSmallPicture(dc);
  const auto path = testsupport::MakeScratchFolder("bmp") / "small.bmp";
  ASSERT_TRUE(dc.SaveBmp(Name(path)));
  EXPECT_EQ(filetest::ReadBytes(path), SmallPictureBmp());

  // The surface's top row is the picture's top row for another reader.
  const testsupport::PeerRun run = testsupport::RunPil(
      "print(im.size, [im.convert('RGB').getpixel((x, y)) for y in range(2) for x in range(3)])",
      path.string());
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.output,
            "(3, 2) [(34, 51, 68), (102, 119, 136), (170, 187, 204), (0, 0, 0), (255, 255, 255), "
            "(1, 2, 3)]\n");
}

TEST(COstrelDC, SaveBmpFailureKeepsTheOldFile) {
  COstrelDC dc;
  DrawSmallPicture(dc);
  const auto folder = testsupport::MakeScratchFolder("bmpfail");
  filetest::WriteBytes(folder / "file", "old contents");
  EXPECT_FALSE(dc.SaveBmp(Name(folder / "missing" / "a.bmp")));
  EXPECT_FALSE(dc.SaveBmp(Name(folder / "file" / "a.bmp")));  // a file in the path
  EXPECT_FALSE(dc.SaveBmp(Name(folder)));                     // the path is a folder
  EXPECT_EQ(filetest::ReadBytes(folder / "file"), filetest::ToBytes("old contents"));
  // The folder still has its single entry, so the failed saves left no partial or temporary file
  // behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

TEST(COstrelDC, LoadsBitmapFilesWithOpaquePixels) {
  COstrelDC dc;
  const auto folder = testsupport::MakeScratchFolder("load");
  filetest::WriteBytes(folder / "small.bmp", SmallPictureBmp());
  ASSERT_TRUE(dc.LoadBitmapFile(Name(folder / "small.bmp")));
  ASSERT_EQ(dc.Width(), 3);
  ASSERT_EQ(dc.Height(), 2);
  // Loading replaces the stored alpha by 0xFF: 0x11223344 becomes 0xFF223344, and 0x00010203
  // becomes 0xFF010203.
  const uint32_t want[] = {0xFF223344, 0xFF667788, 0xFFAABBCC, 0xFF000000, 0xFFFFFFFF, 0xFF010203};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(dc.Bits()[i], want[i]) << i;

  // A PNG of the same picture is not a bitmap file.
  ASSERT_TRUE(dc.ArgbImage().save(QString::fromStdString((folder / "small.png").string())));
  // Taken before the refused loads. The same pointer and width afterwards show that the surface
  // was not recreated.
  uint32_t* bits = dc.Bits();
  EXPECT_FALSE(dc.LoadBitmapFile(Name(folder / "small.png")));
  EXPECT_FALSE(dc.LoadBitmapFile(Name(folder / "missing.bmp")));
  EXPECT_FALSE(dc.LoadBitmapFile(Name(folder)));
  EXPECT_EQ(dc.Bits(), bits);
  EXPECT_EQ(dc.Width(), 3);
}

TEST(COstrelDC, LoadsBitmapResources) {
  COstrelDC dc;
  // Relies on resource 4242 being a 3 × 2 bitmap with the colours below; number 4243 has to be
  // refused.
  ASSERT_TRUE(dc.LoadBitmapResource(4242));
  ASSERT_EQ(dc.Width(), 3);
  ASSERT_EQ(dc.Height(), 2);
  const uint32_t want[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF0A141E, 0xFF28323C, 0xFF46505A};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(dc.Bits()[i], want[i]) << i;
  EXPECT_FALSE(dc.LoadBitmapResource(4243));
  EXPECT_EQ(dc.Width(), 3);
}

TEST(COstrelDC, LoadsBuiltInBlocks) {
  const Bytes bmp = SmallPictureBmp();
  const EscapedBytes escaped = EscapeBytesToText(bmp.data(), bmp.size());
  // The block carries the text form of the file together with its decoded size, checksum and text
  // length, which have to belong to the same bytes.
  const C256Decode block(false, int32_t(bmp.size()), escaped.crc, escaped.text.c_str(),
                         int32_t(escaped.length));
  COstrelDC dc;
  ASSERT_TRUE(dc.LoadBitmapBlob(block));
  EXPECT_EQ(dc.Width(), 3);
  EXPECT_EQ(dc.Bits()[5], 0xFF010203u);

  // Differs from the good block in one checksum bit, so the text still decodes to a usable bitmap
  // and the checksum alone has to cause the refusal.
  const C256Decode broken(false, int32_t(bmp.size()), escaped.crc ^ 1, escaped.text.c_str(),
                          int32_t(escaped.length));
  // A size other than 3 × 2, so that a load that wrongly succeeded would change the width.
  ASSERT_TRUE(dc.CreateSurface(8, 8));
  EXPECT_FALSE(dc.LoadBitmapBlob(broken));
  EXPECT_EQ(dc.Width(), 8);
}

TEST(COstrelDC, RejectedBlobsLeaveTheSurface) {
  COstrelDC dc;
  ASSERT_TRUE(dc.CreateSurface(9, 4));
  dc.Fill(0xFF445566);
  const Bytes good = SmallPictureBmp();
  Bytes wide = good;
  // Bytes 18 to 21 hold the width, lowest byte first: 70 11 01 00 reads as 0x00011170.
  wide[18] = 0x70;  // 70000 = 0x11170
  wide[19] = 0x11;
  wide[20] = 0x01;
  Bytes oddHeader = good;
  // Byte 14 starts the size of the info header, which is 40 in the good file.
  oddHeader[14] = 64;
  const Bytes garbage = {1, 2, 3, 4, 5, 6, 7, 8};
  // One byte short of the 78 that the header promises, so the last pixel is incomplete.
  const Bytes cut(good.begin(), good.end() - 1);
  for (const Bytes* bytes :
       std::initializer_list<const Bytes*>{&wide, &oddHeader, &garbage, &cut}) {
    EXPECT_FALSE(dc.LoadBitmapBlob(*bytes));
    EXPECT_EQ(dc.Width(), 9);
    EXPECT_EQ(dc.Height(), 4);
    EXPECT_EQ(dc.Bits()[35], 0xFF445566u);
  }
  // The unaltered bytes load, so the refusals above come from the changes made to them.
  EXPECT_TRUE(dc.LoadBitmapBlob(good));
}

TEST(COstrelDC, GrabScreenCopiesAShownWindow) {
  COstrelDC dc;
  dc.GrabScreen(0, 0, 5, 5);  // no surface: nothing happens
  EXPECT_FALSE(dc.HasSurface());
  ASSERT_TRUE(dc.CreateSurface(30, 20));
  dc.Fill(0xFF010101);

  QWidget window;
  window.setAutoFillBackground(true);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, QColor(0x20, 0x80, 0xC0));
  window.setPalette(palette);
  window.setGeometry(100, 100, 80, 60);
  window.show();
  window.repaint();
  // Lets the pending show and paint events run, so that the window's colour is on the screen
  // before it is grabbed.
  QApplication::processEvents();

  // The window covers 100 to 179 across and 100 to 159 down, so this square lies well inside it.
  // It is copied to the surface's top left corner, and index 9 + 9 * 30 is its last pixel.
  dc.GrabScreen(110, 110, 10, 10);
  EXPECT_TRUE(testsupport::PixelNear(dc.Bits()[0], 0xFF2080C0)) << std::hex << dc.Bits()[0];
  EXPECT_TRUE(testsupport::PixelNear(dc.Bits()[9 + 9 * 30], 0xFF2080C0));
  EXPECT_EQ(dc.Bits()[10], 0xFF010101u);  // outside the copied rectangle
  EXPECT_EQ(dc.Bits()[10 * 30], 0xFF010101u);

  dc.Fill(0xFF010101);
  // With -1 for both sizes, 30 × 20 pixels are taken, screen columns 105 to 134 and rows 105 to
  // 124, still inside the window.
  dc.GrabScreen(105, 105, -1, -1);  // the surface's own size
  EXPECT_TRUE(testsupport::PixelNear(dc.Bits()[29 + 19 * 30], 0xFF2080C0));
}

// The minimal platform gives no picture of the screen; the test runs itself there.
TEST(COstrelDC, GrabScreenWithoutAPictureChangesNothing) {
  // The platform is fixed once the application has started, so another one needs a new process. In
  // the child the name is "minimal", so it skips this branch and does not start a further child.
  if (QGuiApplication::platformName() != "minimal") {
    testsupport::ScopedEnv platform("VELMORA_TEST_PLATFORM", "minimal");
    const testsupport::PeerRun run = testsupport::RunProgram(
        QCoreApplication::applicationFilePath().toStdString(),
        {"--gtest_filter=COstrelDC.GrabScreenWithoutAPictureChangesNothing"});
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    // A filter that matches no test also exits with 0, so the output has to confirm that one test
    // passed. The filter text must follow any renaming of this test.
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
    return;
  }
  COstrelDC dc;
  ASSERT_TRUE(dc.CreateSurface(30, 20));
  dc.Fill(0xFF010101);
  dc.GrabScreen(0, 0, -1, -1);
  // All 30 × 20 pixels are checked, since the failed grab must not even clear the surface.
  for (int i = 0; i < 600; ++i) ASSERT_EQ(dc.Bits()[i], 0xFF010101u) << i;
}

}  // namespace
