#include "ui/blocks/CosmogramPicture.h"

#include <QString>
#include <string>

#include "platform/OsPath.h"

QImage EmbeddedCosmogramPicture() {
  // Decoded once for the run; every window shares the pixels.
  static const QImage picture(QStringLiteral(":/binary/32874.png"), "png");
  return picture;
}

QImage LoadCosmogramPicture(std::u16string_view programFolder) {
  const std::string path = platform::ToOsPath(std::u16string(programFolder) + u"Cosmo.png");
  QImage picture(QString::fromStdString(path));
  if (!picture.isNull()) return picture;
  return EmbeddedCosmogramPicture();
}
