/*
 * Draws one block of text at a font size chosen to fit the block inside its margin. A new text or
 * a new size repaints the back buffer through Render, and printing goes through the same DrawTo on
 * another painter. The font and colour setters only store their values, which take effect at the
 * next draw.
 */
#include "ui/blocks/CTextWindow.h"

#include <QPainter>
#include <algorithm>

#include "ui/drawing/Drawing.h"

namespace {

// Measurements at most to make a text whole once it was fitted.
constexpr int kFitSteps = 4;

QFont TextFont(std::u16string_view face, double size, bool bold, bool italic, bool isPrivate) {
  return MakeFont(face, size, (bold ? kFontBold : 0) | (italic ? kFontItalic : 0), isPrivate);
}

}  // namespace

CTextWindow::CTextWindow() = default;

CTextWindow::~CTextWindow() = default;

void CTextWindow::SetText(std::u16string text) {
  text_ = std::move(text);
  MeasureNatural();
  Render();
  update();
}

void CTextWindow::SetFont(std::u16string_view face, int size, bool bold, bool italic,
                          bool isPrivate) {
  // Neither the natural size nor the back buffer follows a font change, so the font has to be set
  // before SetText for both to use it.
  fontFace_ = face;
  fontSize_ = size;
  bold_ = bold;
  italic_ = italic;
  privateFace_ = isPrivate;
}

void CTextWindow::SetTextColour(uint8_t red, uint8_t green, uint8_t blue) {
  // Red goes in the high byte, the reverse of background_: 255, 128, 0 is stored as 0xFF8000.
  textColour_ = uint32_t{red} << 16 | uint32_t{green} << 8 | blue;
}

void CTextWindow::MeasureNatural() {
  if (!DrawingReady()) return;
  if (text_.empty()) {
    naturalWidth_ = naturalHeight_ = 0;
    return;
  }
  const QSizeF measured =
      MeasureString(TextFont(fontFace_, fontSize_, bold_, italic_, privateFace_), text_);
  naturalWidth_ = int(measured.width()) + 2 * margin_;
  naturalHeight_ = 2 * margin_ + int(measured.height());
}

double CTextWindow::FitFontSize(double size, double measuredWidth, double measuredHeight,
                                double availableWidth, double availableHeight) {
  // One side that matches exactly keeps the size, even when the other side is too large; the
  // shrinking loop in DrawTo deals with that case.
  if (measuredWidth == availableWidth || measuredHeight == availableHeight) return size;
  if (measuredWidth <= 0 || measuredHeight <= 0) return size;
  // A 12 point text measured 60 × 15 for a space of 116 × 36 has the ratios 2.4 in height and 1.93
  // in width; the smaller one gives 23.2 points.
  return size * std::min(availableHeight / measuredHeight, availableWidth / measuredWidth);
}

void CTextWindow::DrawTo(QPainter& painter, int width, int height) {
  if (text_.empty() || !DrawingReady()) return;
  // A width of -1 replaces both sides, so the height passed with it is ignored.
  if (width == -1) {
    width = this->width();
    height = this->height();
  }
  const int availableWidth = width - 2 * margin_;
  const int availableHeight = height - 2 * margin_;
  if (availableWidth <= 0 || availableHeight <= 0) return;
  painter.setRenderHint(QPainter::Antialiasing, false);
  QFont font = TextFont(fontFace_, fontSize_, bold_, italic_, privateFace_);
  const QSizeF measured = MeasureString(font, text_);
  // Taken at the nominal font size, before fitting, so the ratio does not depend on the size of
  // the block.
  if (measured.height() > 0) aspectRatio_ = float(measured.width() / measured.height());
  const double size =
      FitFontSize(fontSize_, measured.width(), measured.height(), availableWidth, availableHeight);
  if (size != fontSize_ && size > 0) font.setPointSizeF(size);
  // Glyph widths do not grow in proportion to the size: the text measured again at the size
  // it is drawn at shrinks until it is whole.
  for (int step = 0; step < kFitSteps; ++step) {
    const double inkRight = MeasureInkRight(font, text_);
    const double lineHeight = MeasureString(font, text_).height();
    if (inkRight <= availableWidth && lineHeight <= availableHeight + 1) break;
    if (inkRight <= 0 || lineHeight <= 0) break;
    const double shrink = std::min(availableWidth / inkRight, availableHeight / lineHeight);
    // The cap of 0.999 makes each step reduce the size noticeably even when the ratio is almost 1.
    // After kFitSteps rounds the text is drawn at the size reached.
    font.setPointSizeF(font.pointSizeF() * std::min(shrink, 0.999));
  }
  DrawStringAt(painter, font, ColourFromArgb(0xFF000000u | textColour_), margin_, margin_, text_);
}

void CTextWindow::PrintTo(QPainter& painter, int width, int height) {
  SetPrintMode(true);
  DrawTo(painter, width, height);
  SetPrintMode(false);
}

void CTextWindow::OnSize(int width, int height) {
  CBlockWindow::OnSize(width, height);
  // Render takes its size from the back buffer, not from these arguments, so it has to follow the
  // base class call.
  Render();
}

void CTextWindow::Render() {
  if (!backBuffer_.HasSurface()) return;
  backBuffer_.Fill(ArgbFromColorref(background_));
  QPainter painter(&backBuffer_.Image());
  DrawTo(painter, backBuffer_.Width(), backBuffer_.Height());
}
