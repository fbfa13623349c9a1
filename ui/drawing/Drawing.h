#pragma once

#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <string_view>

class QPainter;

// Drawing helpers shared by the windows, printing and pictures.

// The colour of an 0xAARRGGBB value.
QColor ColourFromArgb(uint32_t argb);

// The opaque 0xFFRRGGBB value of an 0x00BBGGRR colour (the top byte is ignored).
uint32_t ArgbFromColorref(uint32_t colorref);

// The opaque colour of an 0x00BBGGRR value.
QColor ColourFromColorref(uint32_t colorref);

// The 0x00BBGGRR value of a colour (its alpha is dropped).
uint32_t ColorrefFromColour(const QColor& colour);

// The menu colour: the application palette's window colour.
QColor MenuColour();

// The window colour: the application palette's base colour.
QColor WindowColour();

// Style bits of a font entry.
enum FontStyle : int {
  kFontBold = 1,
  kFontItalic = 2,
  kFontUnderline = 4,
  kFontStrikeout = 8,
};

// A font of `face` at `points` (1/72 inch: p × 4/3 pixels on a surface) with FontStyle bits.
// The face "Velmora" or `isPrivate` gives the symbol font.
QFont MakeFont(std::u16string_view face, double points, int style, bool isPrivate);

// True for a font that MakeFont made as the symbol font.
bool IsSymbolFont(const QFont& font);

// The characters that `font` shows for `text`: in the symbol font every glyph code becomes its
// character, in other fonts the text is unchanged.
QString ShownText(const QFont& font, std::u16string_view text);

// The box that DrawStringAt fills with `text`, in pixels of a surface (96 dots per inch).
QSizeF MeasureString(const QFont& font, std::u16string_view text);
// What names `font` among the kept measurements; made once by a caller measuring many texts in
// one font.
QString MeasureKey(const QFont& font);
// MeasureString with the font's MeasureKey made beforehand, pixels.
QSizeF MeasureString(const QFont& font, const QString& fontKey, std::u16string_view text);

// How far right of its box's left edge the ink of `text` reaches, pixels of a surface.
double MeasureInkRight(const QFont& font, std::u16string_view text);

// Draws `text` with the top-left corner of its box at (x, y), in pixels of the painter's device;
// the painter's own font and pen stay as they were.
void DrawStringAt(QPainter& painter, const QFont& font, const QColor& colour, double x, double y,
                  std::u16string_view text);

// Whether drawing may begin (the symbol fonts are loaded): one flag for the process, set by the
// main frame, and by tests directly.
bool DrawingReady();
void SetDrawingReady(bool ready);
