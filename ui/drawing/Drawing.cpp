/*
 * Converts colours between Qt, 0xAARRGGBB and 0x00BBGGRR forms, builds fonts, and measures and
 * draws text. Measuring and drawing both pass the text through ShownText, so a box is measured for
 * the same characters that get painted. String sizes are taken on one shared 96 dpi device and
 * kept in a process-wide cache behind a mutex, while ink extents are worked out anew at each call.
 */
#include "ui/drawing/Drawing.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QRectF>
#include <atomic>
#include <mutex>

#include "astro/chart/SymbolGlyphs.h"
#include "ui/drawing/SymbolFonts.h"

namespace {

// DrawStringAt passes a rectangle of zero size as a mere anchor, so the text must not be clipped
// to it.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip;
// 96 dots per inch.
constexpr int kDotsPerMeter = 3780;

std::atomic<bool> g_drawingReady{false};

QString FromText(std::u16string_view text) {
  return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// A device of surface resolution to measure on.
QPaintDevice& MeasuringDevice() {
  // One pixel is enough, since only the resolution matters to the font metrics; it is built once,
  // at the first measurement.
  static QImage device = [] {
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(kDotsPerMeter);
    image.setDotsPerMeterY(kDotsPerMeter);
    return image;
  }();
  return device;
}

}  // namespace

QColor ColourFromArgb(uint32_t argb) { return QColor::fromRgba(argb); }

uint32_t ArgbFromColorref(uint32_t colorref) {
  // Red and blue trade places and green stays: 0x00112233 (blue 11, green 22, red 33) becomes
  // 0xFF332211.
  return 0xFF000000u | (colorref & 0xFFu) << 16 | (colorref & 0xFF00u) | (colorref >> 16 & 0xFFu);
}

QColor ColourFromColorref(uint32_t colorref) { return ColourFromArgb(ArgbFromColorref(colorref)); }

uint32_t ColorrefFromColour(const QColor& colour) {
  return uint32_t(colour.blue()) << 16 | uint32_t(colour.green()) << 8 | uint32_t(colour.red());
}

QColor MenuColour() { return QGuiApplication::palette().color(QPalette::Window); }

QColor WindowColour() { return QGuiApplication::palette().color(QPalette::Base); }

QFont MakeFont(std::u16string_view face, double points, int style, bool isPrivate) {
  QFont font;
  if (isPrivate || face == kSymbolFace) {
    font.setFamilies(SymbolFamilies());
  } else {
    font.setFamilies({FromText(face)});
  }
  // A size of 0 or less leaves the default font's size in place.
  if (points > 0) font.setPointSizeF(points);
  font.setBold((style & kFontBold) != 0);
  font.setItalic((style & kFontItalic) != 0);
  font.setUnderline((style & kFontUnderline) != 0);
  font.setStrikeOut((style & kFontStrikeout) != 0);
  return font;
}

// The family list is the only mark of a symbol font, so MakeFont must set SymbolFamilies()
// unchanged for this to hold.
bool IsSymbolFont(const QFont& font) { return font.families() == SymbolFamilies(); }

QString ShownText(const QFont& font, std::u16string_view text) {
  return IsSymbolFont(font) ? FromText(SymbolText(text)) : FromText(text);
}

QString MeasureKey(const QFont& font) {
  // The characters 0 and 1 separate the parts, so that a family name cannot run into the text
  // appended after it.
  return font.key() + QChar(0) + font.families().join(QChar(1)) + QChar(0);
}

QSizeF MeasureString(const QFont& font, std::u16string_view text) {
  return MeasureString(font, MeasureKey(font), text);
}

QSizeF MeasureString(const QFont& font, const QString& fontKey, std::u16string_view text) {
  // The same texts are measured in the same fonts at every redraw: each measurement is kept.
  static std::mutex lock;
  static QHash<QString, QSizeF> measured;
  constexpr qsizetype kMostKept = 8192;
  const QString shown = ShownText(font, text);
  const QString key = fontKey + shown;
  {
    std::lock_guard guard(lock);
    const auto found = measured.constFind(key);
    if (found != measured.constEnd()) return found.value();
  }
  // Measured without holding the lock, so two threads may both measure a new text; the second
  // insert then merely replaces the first entry.
  const QSizeF size = QFontMetricsF(font, &MeasuringDevice()).size(0, shown);
  std::lock_guard guard(lock);
  // A full cache is emptied at once instead of dropping single entries, which bounds its size
  // without tracking use.
  if (measured.size() >= kMostKept) measured.clear();
  measured.insert(key, size);
  return size;
}

double MeasureInkRight(const QFont& font, std::u16string_view text) {
  return QFontMetricsF(font, &MeasuringDevice()).tightBoundingRect(ShownText(font, text)).right();
}

void DrawStringAt(QPainter& painter, const QFont& font, const QColor& colour, double x, double y,
                  std::u16string_view text) {
  painter.save();
  painter.setFont(font);
  painter.setPen(colour);
  painter.drawText(QRectF(x, y, 0, 0), kTextFlags, ShownText(font, text));
  painter.restore();
}

bool DrawingReady() { return g_drawingReady.load(); }

void SetDrawingReady(bool ready) { g_drawingReady.store(ready); }
