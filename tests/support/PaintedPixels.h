#pragma once

#include <QApplication>
#include <QPaintEvent>
#include <QWidget>
#include <cstdint>

namespace testsupport {

// Counts the paint events of a widget and the widgets below it, and the pixels their regions
// cover, while it lives.
class PaintedPixels : public QObject {
 public:
  explicit PaintedPixels(const QWidget& root) : root_(root) { qApp->installEventFilter(this); }
  ~PaintedPixels() override { qApp->removeEventFilter(this); }
  PaintedPixels(const PaintedPixels&) = delete;
  PaintedPixels& operator=(const PaintedPixels&) = delete;

  int64_t paints = 0;  // paint events so far
  int64_t pixels = 0;  // pixels of their regions so far

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
    const auto* widget = static_cast<const QWidget*>(watched);
    if (widget != &root_ && !root_.isAncestorOf(widget)) return false;
    ++paints;
    for (const QRect& rect : static_cast<const QPaintEvent*>(event)->region()) {
      pixels += int64_t(rect.width()) * rect.height();
    }
    return false;
  }

 private:
  const QWidget& root_;
};

}  // namespace testsupport
