/*
 * Draws the zodiac wheel in layers, each covering part of the one before. Twelve full pie sectors
 * come first, then a disc hides their inner part and leaves a band, and the glyphs go on top.
 * Sectors and glyph squares both take their direction from WheelSignAngle, so a change there turns
 * them together. Sizes are shares of the side, so the picture scales.
 */
#include "tools/wheelgen/WheelPicture.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace {

constexpr double kRingDiameter = 0.87054278;  // of the side
constexpr double kSignSquareHalf = 0.035;     // of the side
constexpr double kFirstSignAngle = 11.257374;

}  // namespace

// The double remainder keeps negative numbers in the table: -1 gives -1 + 4 = 3.
unsigned WheelElementColour(int element) {
  static constexpr unsigned kTints[] = {0xFFF7DCCF, 0xFFE2ECCD, 0xFFF5F1CF, 0xFFD2E2F3};
  return kTints[((element % 4) + 4) % 4];
}

// The first angle is 645°, that is 285° plus a full turn, which changes neither the sine nor the
// cosine.
double WheelSignAngle(int sign) { return kFirstSignAngle + sign * std::numbers::pi / 6; }

// The square's centre lies half a square outside the ring circle. For side 1200 the ring radius is
// about 522.3 and half is 42, so centres lie about 564.3 from the middle. The factor 1.015 moves
// them all 9 pixels down.
QRectF WheelSignSquare(int sign, int side) {
  const double c = side / 2.0;
  const double r = side * kRingDiameter / 2;
  const int half = static_cast<int>(side * kSignSquareHalf);
  const double radius = r + half;
  const double phi = WheelSignAngle(sign);
  return QRectF(static_cast<int>(radius * std::sin(phi) + c - half),
                static_cast<int>(radius * std::cos(phi) + c * 1.015 - half), 2 * half, 2 * half);
}

QImage DrawWheelPicture(int side, const QString& glyphFamily) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  const double c = side / 2.0;
  const QRectF whole(0, 0, side, side);
  // Sector k spans 30° about its middle; Qt counts degrees from three o'clock upwards, which is
  // the middle angle less 90°.
  painter.setPen(QPen(QColor(0xFFE6E6E6), side * 0.0015));
  for (int sign = 0; sign < 12; ++sign) {
    painter.setBrush(QColor(WheelElementColour(sign % 4)));
    const double middle = WheelSignAngle(sign) * 180 / std::numbers::pi - 90;
    // Qt takes sixteenths of a degree, counterclockwise. Sign 0 has its middle at 645 - 90 = 555,
    // so it starts at 540 × 16 = 8640.
    painter.drawPie(whole, static_cast<int>(std::lround((middle - 15) * 16)), 30 * 16);
  }
  const double r = side * kRingDiameter / 2;
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(kWheelDiscColour));
  painter.drawEllipse(QPointF(c, c), r, r);
  QFont font(glyphFamily);
  // Qt refuses a pixel size of zero, which a very small side would give.
  font.setPixelSize(std::max(1, static_cast<int>(side * kSignSquareHalf * 1.4)));
  painter.setFont(font);
  painter.setPen(QColor(0xFFA08C78));
  for (int sign = 0; sign < 12; ++sign) {
    painter.drawText(WheelSignSquare(sign, side), Qt::AlignCenter,
                     QString(QChar(char16_t(0x2648 + sign))));
  }
  // The painter must let go of the image before it is returned.
  painter.end();
  return image;
}
