#pragma once

#include <QApplication>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace testsupport {

// Counts the paint events of a widget and the widgets below it, and the pixels their regions
// cover, while it lives; with `keepRegions` it keeps the regions too.
class PaintedPixels : public QObject {
 public:
  explicit PaintedPixels(const QWidget& root, bool keepRegions = false)
      : root_(root), keepRegions_(keepRegions) {
    qApp->installEventFilter(this);
  }
  ~PaintedPixels() override { qApp->removeEventFilter(this); }
  PaintedPixels(const PaintedPixels&) = delete;
  PaintedPixels& operator=(const PaintedPixels&) = delete;

  int64_t paints = 0;  // paint events so far
  int64_t pixels = 0;  // pixels of their regions so far
  std::vector<QRegion> regions;  // kept regions, the root's pixels; the owner may clear them

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
    const auto* widget = static_cast<const QWidget*>(watched);
    if (widget != &root_ && !root_.isAncestorOf(widget)) return false;
    ++paints;
    const QRegion& region = static_cast<const QPaintEvent*>(event)->region();
    for (const QRect& rect : region) pixels += int64_t(rect.width()) * rect.height();
    if (keepRegions_) regions.push_back(region.translated(widget->mapTo(&root_, QPoint(0, 0))));
    return false;
  }

 private:
  const QWidget& root_;
  bool keepRegions_;
};

}  // namespace testsupport
