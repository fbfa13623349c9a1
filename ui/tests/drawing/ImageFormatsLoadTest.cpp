/*
 * Checks that a PNG held in memory can be read while the image formats may still be loading and
 * again after the wait, and that a second start and wait return.
 */
#include "ui/drawing/ImageFormatsLoad.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

TEST(ImageFormatsLoad, ImagesReadOnThisThreadWhileAndAfterTheScanRuns) {
  QImage image(8, 8, QImage::Format_ARGB32);
  image.fill(0xFF112233u);
  QByteArray png;
  QBuffer out(&png);
  ASSERT_TRUE(image.save(&out, "PNG"));
  StartLoadingImageFormats();
  // Round 0 reads before any wait, round 1 after it.
  for (int round = 0; round < 2; ++round) {
    QBuffer in(&png);
    QImageReader reader(&in);
    EXPECT_EQ(reader.read().pixel(3, 3), 0xFF112233u);
    WaitForImageFormats();
  }
  EXPECT_TRUE(QImageReader::supportedImageFormats().contains("png"));
  StartLoadingImageFormats();  // once a process: nothing more runs
  WaitForImageFormats();
}
