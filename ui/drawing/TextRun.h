#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QTextLayout>
#include <memory>

class QPainter;

// A text laid out once in a font for the device of a painter, then drawn at any place and in
// any colour with the pixels of QPainter::drawText at a point-sized rectangle (left and top
// aligned, not clipped): several drawings of one text shape it once. Only for the painter it
// was made with while its device stays the same, on the same thread.
class TextRun {
 public:
  // Lays out `text` in `font` for the painter's device.
  TextRun(QPainter& painter, const QFont& font, const QString& text);
  ~TextRun();
  TextRun(const TextRun&) = delete;
  TextRun& operator=(const TextRun&) = delete;

  // Draws the text with the top-left corner of its box at (x, y), logical pixels of the
  // painter, in `colour`; the painter's own font and pen stay as they were.
  void Draw(QPainter& painter, const QColor& colour, double x, double y) const;

 private:
  QFont font_;
  QString text_;
  std::unique_ptr<QTextLayout> layout_;  // null: drawn by the painter's own text drawing
};
