#include "ui/app/FrameIcons.h"

#include <QPainter>
#include <QPixmap>
#include <string>

#include "ui/common/ProgramIcon.h"
#include "ui/drawing/Drawing.h"
#include "ui/drawing/SymbolFonts.h"

namespace {

// The glyph code of the first mark (a star); the others follow it.
constexpr char16_t kFirstMarkGlyph = 0x7B;

QPixmap BlankPicture(int width, int height) {
  QPixmap picture(width, height);
  picture.fill(Qt::transparent);
  return picture;
}

}  // namespace

QIcon NewRecordIcon() {
  QPixmap picture = BlankPicture(16, 15);
  QPainter painter(&picture);
  const QPolygon sheet({QPoint(3, 1), QPoint(9, 1), QPoint(12, 4), QPoint(12, 13), QPoint(3, 13)});
  painter.setPen(QColor(64, 64, 64));
  painter.setBrush(Qt::white);
  painter.drawPolygon(sheet);
  painter.drawPolyline(QPolygon({QPoint(9, 1), QPoint(9, 4), QPoint(12, 4)}));
  painter.setPen(QColor(0, 96, 192));
  for (int y = 7; y <= 11; y += 2) painter.drawLine(5, y, 10, y);
  return QIcon(picture);
}

QIcon PlanetMarkIcon(int index) {
  QPixmap picture = BlankPicture(20, 20);
  if (index > 0 && index < 8) {
    QPainter painter(&picture);
    const QFont font = MakeFont(kSymbolFace, 10, 0, true);
    const std::u16string glyph(1, char16_t(kFirstMarkGlyph + index - 1));
    const QSizeF box = MeasureString(font, glyph);
    DrawStringAt(painter, font, Qt::black, (20 - box.width()) / 2, (20 - box.height()) / 2, glyph);
  }
  return QIcon(picture);
}

QIcon AtlasButtonIcon(int id) {
  QPixmap picture = BlankPicture(kAtlasIconSide, kAtlasIconSide);
  QPainter painter(&picture);
  DrawProgramRing(painter, QRectF(2.5, 2.5, 15, 15), 1.5, QColor(160, 208, 240));
  painter.drawLine(QPointF(10, 2.5), QPointF(10, 17.5));
  painter.drawLine(QPointF(2.5, 10), QPointF(17.5, 10));
  if (id == kAtlasIconZoneMode) {
    painter.setPen(QPen(QColor(192, 0, 0), 2));
    painter.drawLine(QPointF(10, 10), QPointF(15, 5));
  } else if (id == kAtlasIconOffset) {
    painter.setPen(QPen(QColor(0, 128, 0), 2));
    painter.drawLine(QPointF(14, 3), QPointF(14, 17));
  }
  return QIcon(picture);
}
