#include "ui/drawing/TextRun.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLine>
#include <QTextOption>
#include <cmath>

namespace {

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip;
// The line width of an unwrapped text.
constexpr double kUnwrapped = 0x01000000;

// Texts whose drawing changes the characters beyond line breaks (tabs, carriage returns, length
// variants), and decorated fonts, are left to the painter.
bool LaidOutHere(const QFont& font, const QString& text) {
  if (text.isEmpty() || font.underline() || font.overline() || font.strikeOut()) return false;
  for (const QChar c : text) {
    if (c == u'\t' || c == u'\r' || c == QChar(char16_t(0x9C))) return false;
  }
  return true;
}

}  // namespace

TextRun::TextRun(QPainter& painter, const QFont& font, const QString& text)
    : font_(font), text_(text) {
  if (!LaidOutHere(font, text)) return;
  painter.save();
  painter.setFont(font);
  const QFont bound = painter.font();  // the font as the device draws it
  const Qt::LayoutDirection direction = painter.layoutDirection();
  painter.restore();
  QString lines = text;
  lines.replace(u'\n', QChar::LineSeparator);
  layout_ = std::make_unique<QTextLayout>(lines, bound);
  QTextOption option;
  option.setTextDirection(direction);
  option.setAlignment(Qt::AlignLeft);
  option.setFlags(option.flags() | QTextOption::IncludeTrailingSpaces);
  layout_->setTextOption(option);
  layout_->setCacheEnabled(true);
  const double leading = QFontMetricsF(bound).leading();
  double height = -leading;
  layout_->beginLayout();
  for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
    line.setLineWidth(kUnwrapped);
    height += leading;
    height = std::ceil(height);  // lines on whole pixels
    line.setPosition(QPointF(0, height));
    height += line.height();
  }
  layout_->endLayout();
}

TextRun::~TextRun() = default;

void TextRun::Draw(QPainter& painter, const QColor& colour, double x, double y) const {
  if (text_.isEmpty()) return;
  painter.save();
  painter.setPen(colour);
  if (layout_ == nullptr) {
    painter.setFont(font_);
    painter.drawText(QRectF(x, y, 0, 0), kTextFlags, text_);
  } else {
    for (int i = 0; i < layout_->lineCount(); ++i) layout_->lineAt(i).draw(&painter, QPointF(x, y));
  }
  painter.restore();
}
