/*
 * Converts page margins to device pixels and keeps the start of the ink inside the area a printer
 * can reach; a painter on any other device has no such limit, so its offset is 0.
 */
#include "ui/app/PageOrigin.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

QPoint PhysicalOffsets(const QPrinter& printer) {
  QPageLayout layout = printer.pageLayout();
  // Only this local copy of the layout changes; the printer keeps its own margins.
  layout.setMargins(layout.minimumMargins());
  const QMargins margins = layout.marginsPixels(printer.resolution());
  return {margins.left(), margins.top()};
}

QPointF DotsPerMillimetre(const QPaintDevice& device) {
  return {double(float(device.logicalDpiX()) * kMillimetresPerDot),
          double(float(device.logicalDpiY()) * kMillimetresPerDot)};
}

QPoint PageOrigin(const QPainter& painter, const std::array<int, 4>& margins) {
  const QPaintDevice& device = *painter.device();
  const auto* printer = dynamic_cast<const QPrinter*>(&device);
  const QPoint offset = printer != nullptr ? PhysicalOffsets(*printer) : QPoint();
  const float pixelsX = float(device.logicalDpiX()) * kMillimetresPerDot;
  const float pixelsY = float(device.logicalDpiY()) * kMillimetresPerDot;
  // The cast drops the fraction: a margin of 1000 at 600 dpi is 10 mm times about 23.9 dots, so
  // 239 pixels.
  return {std::max(offset.x(), int(float(margins[0]) * 0.01f * pixelsX)),
          std::max(offset.y(), int(float(margins[1]) * 0.01f * pixelsY))};
}
