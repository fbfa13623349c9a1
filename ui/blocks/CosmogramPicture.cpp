#include "ui/blocks/CosmogramPicture.h"

#include <QString>
#include <string>

#include "platform/OsPath.h"

QImage EmbeddedCosmogramPicture() { return QImage(QStringLiteral(":/binary/32874.png"), "png"); }

QImage LoadCosmogramPicture(std::u16string_view programFolder) {
  const std::string path = platform::ToOsPath(std::u16string(programFolder) + u"Cosmo.png");
  QImage picture(QString::fromStdString(path));
  if (!picture.isNull()) return picture;
  return EmbeddedCosmogramPicture();
}
