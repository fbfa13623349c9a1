#pragma once

#include <QPlainTextEdit>

// A read-only text field that ignores the mouse: clicks, double clicks and drags select nothing
// and place no caret; the wheel and the scroll bar still scroll it.
class CSimpleEdit : public QPlainTextEdit {
 public:
  // Inner margin of the text on each side, pixels.
  static constexpr int kMargin = 4;

  // Read-only, without text interaction or context menu, in the application font.
  explicit CSimpleEdit(QWidget* parent = nullptr);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
};
