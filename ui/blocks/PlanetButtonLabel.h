#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <string>
#include <vector>

#include "ui/blocks/PlanetButtonFace.h"
#include "ui/blocks/PlanetButtonFonts.h"

class QPainter;

// The drawing of a planet button as data: LayoutPlanetButton decides every rectangle, text and
// colour, PaintPlanetButton paints them.

// Where and for what a button is drawn.
struct PlanetButtonScene {
  double Size = 16;            // side of the button, device pixels
  double Dpi = 96;             // horizontal dots per inch of the device
  QPointF TopLeft;             // top-left corner of the button's square, device pixels
  bool PrintMode = false;      // drawn for a printer or a picture
  bool MonochromeJob = false;  // a print job for a monochrome printer runs
  bool ClassicFormat = false;  // the formula is drawn in the classic format
  bool MarkAllowed = true;     // the chart has the ownership formula, or there is no chart
};

// One text of the label. Its box is a layout box: the text's width with a margin of a sixth of
// the font's em on either side, so that neighbouring texts keep apart.
struct PlanetLabelText {
  std::u16string Text;  // characters, glyph codes for the symbol font
  QFont Font;           // font at 96 dots per inch
  QRectF Box;           // the text's box with its side margins, device pixels
  double Margin = 0;    // side margin of the box, device pixels
  QColor Colour;        // colour of the text
  bool Halo = true;     // drawn in white at (-1, -1) and (+1, +1) first
};

// The label of one button.
struct PlanetButtonLabel {
  bool Visible = false;                // false: nothing is drawn
  bool Small = false;                  // only the glyph is drawn
  QRectF Square;                       // the circle's square, device pixels
  bool HaloRing = false;               // the ring is drawn first
  QColor HaloColour;                   // colour of the ring
  double HaloWidth = 0;                // pen width of the ring, device pixels
  QColor OutlineColour;                // colour of the circle's outline
  double OutlineWidth = 0;             // pen width of the outline, device pixels
  bool Dashed = false;                 // the outline is dashed 3, 3
  PlanetLabelText Glyph;               // the body's glyph, drawn last
  std::vector<PlanetLabelText> Texts;  // number, retrograde mark, orbit digit, extra mark
};

// The label of `face` drawn as `scene` says, with `fonts` made for the scene's side in 96-DPI
// units (Size × 96 / Dpi).
PlanetButtonLabel LayoutPlanetButton(const PlanetButtonFace& face, const PlanetButtonScene& scene,
                                     const PlanetButtonFonts& fonts);

// A rectangle holding every pixel PaintPlanetButton may change for `label`, device pixels; null
// for a label that is not visible.
QRectF PlanetButtonBounds(const PlanetButtonLabel& label);
// The same for PaintPlanetDisc.
QRectF PlanetDiscBounds(const PlanetButtonLabel& label);

// The halo ring of a label as a picture: a translucent disc of the ring's outer size drawn
// with anti-aliasing one pixel inside a transparent image.
QImage MakeHaloDisc(const PlanetButtonLabel& label);

// Paints a label with the painter's own render hints; nothing for a label that is not visible.
// With `haloDisc` (MakeHaloDisc of an equal ring) the ring is blitted at the nearest whole
// pixel instead of filled: raster painters hand translucent fills of this size to worker
// threads, which costs far more than the fill.
void PaintPlanetButton(QPainter& painter, const PlanetButtonLabel& label,
                       const QImage* haloDisc = nullptr);
// Its first part: the halo ring, the white circle and its outline.
void PaintPlanetDisc(QPainter& painter, const PlanetButtonLabel& label,
                     const QImage* haloDisc = nullptr);
// Its second part, over the disc: the texts, then the glyph.
void PaintPlanetTexts(QPainter& painter, const PlanetButtonLabel& label);
