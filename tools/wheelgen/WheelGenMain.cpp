// Draws the cosmogram's background picture as a file of raw pixels:
//   velmora-wheelgen FONT OUTPUT
// FONT is the font file the sign glyphs are drawn with. OUTPUT holds the square picture's rows,
// top first, of 32-bit 0xAARRGGBB pixels in the byte order of this machine (the program embeds
// it uncompressed and draws from it in place). Exit code 0 on success, 1 on an error.
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <cstdio>

#include "tools/wheelgen/WheelPicture.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: velmora-wheelgen FONT OUTPUT\n");
    return 1;
  }
  QGuiApplication app(argc, argv);
  const int id = QFontDatabase::addApplicationFont(QString::fromLocal8Bit(argv[1]));
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  if (families.isEmpty()) {
    std::fprintf(stderr, "velmora-wheelgen: cannot load the font %s\n", argv[1]);
    return 1;
  }
  const QImage picture =
      DrawWheelPicture(kWheelPictureSide, families.front()).convertToFormat(QImage::Format_ARGB32);
  QFile output(QString::fromLocal8Bit(argv[2]));
  const qint64 size = picture.sizeInBytes();
  if (picture.bytesPerLine() != picture.width() * 4 || !output.open(QIODevice::WriteOnly) ||
      output.write(reinterpret_cast<const char*>(picture.constBits()), size) != size ||
      !output.flush()) {
    std::fprintf(stderr, "velmora-wheelgen: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
