/*
 * Picks the notice for a chart with uncomputed bodies and paints it, shrinking the font until the
 * wrapped text fits the area.
 */
#include "ui/blocks/UncomputedNotice.h"

#include <QFont>
#include <QPainter>
#include <QRect>
#include <QString>
#include <algorithm>

#include "astro/chart/CChart.h"

bool ChartUncomputed(const CChart& chart) { return chart.UncomputedBodies != 0; }

std::u16string_view UncomputedText(const CChart& chart) {
  return chart.BeyondEphemerisFiles ? kBeyondEphemerisText : kUncomputedText;
}

void DrawUncomputedNotice(QPainter& painter, const QRect& area, const CChart& chart) {
  const QString text = QString::fromStdU16String(std::u16string(UncomputedText(chart)));
  const int margin = std::max(2, area.width() / 40);
  const QRect room = area.adjusted(margin, margin, -margin, -margin);
  if (room.isEmpty()) return;
  constexpr int kFlags = Qt::AlignCenter | Qt::TextWordWrap;
  painter.save();
  QFont font = painter.font();
  // An area 600 wide starts at 20 pixels and goes down one at a time. At 6 the loop ends whether
  // or not the text fits, and the start is never below 6, so it always ends.
  for (int pixels = std::max(6, area.width() / 30);; --pixels) {
    font.setPixelSize(pixels);
    // Set before measuring, because boundingRect uses the painter's current font.
    painter.setFont(font);
    const QRect needed = painter.boundingRect(room, kFlags, text);
    if (pixels == 6 || (needed.width() <= room.width() && needed.height() <= room.height())) {
      break;
    }
  }
  painter.setPen(Qt::black);
  painter.drawText(room, kFlags, text);
  painter.restore();
}
