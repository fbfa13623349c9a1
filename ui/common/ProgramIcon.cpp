/*
 * Paints the window icon from three concentric circles on a transparent pixmap.
 */
#include "ui/common/ProgramIcon.h"

#include <QPainter>
#include <QPixmap>

void DrawProgramRing(QPainter& painter, const QRectF& box, double penWidth, const QColor& fill) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0, 64, 128), penWidth));
  painter.setBrush(fill);
  painter.drawEllipse(box);
}

QIcon ProgramIcon() {
  QPixmap picture(32, 32);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  DrawProgramRing(painter, QRectF(2, 2, 28, 28), 2, QColor(255, 250, 230));
  painter.setPen(QPen(QColor(0, 64, 128), 1));
  // The brush set by DrawProgramRing is still current, so this circle gets the same fill as the
  // ring; the orange is set only for the next one.
  painter.drawEllipse(QRectF(8, 8, 16, 16));
  painter.setBrush(QColor(230, 150, 0));
  painter.drawEllipse(QRectF(13, 13, 6, 6));
  return QIcon(picture);
}
