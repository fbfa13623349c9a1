// Draws the cosmogram's background picture as a PNG file:
//   velmora-wheelgen FONT OUTPUT
// FONT is the font file the sign glyphs are drawn with. Exit code 0 on success, 1 on an error.
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageWriter>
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
  const QImage picture = DrawWheelPicture(kWheelPictureSide, families.front());
  QImageWriter writer(QString::fromLocal8Bit(argv[2]), "png");
  if (!writer.write(picture.convertToFormat(QImage::Format_ARGB32))) {
    std::fprintf(stderr, "velmora-wheelgen: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
