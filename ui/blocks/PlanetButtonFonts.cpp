/*
 * Makes a button's three fonts from its side: 40 pixels give 24, 10.8 and 12 points.
 */
#include "ui/blocks/PlanetButtonFonts.h"

#include "ui/drawing/Drawing.h"
#include "ui/drawing/SymbolFonts.h"

PlanetButtonFonts::PlanetButtonFonts(double units)
    : units_(units),
      glyph_(MakeFont(kSymbolFace, units * 0.6, 0, false)),
      small_(MakeFont(u"Tahoma", units * 0.6 * 0.45, 0, false)),
      mark_(MakeFont(kSymbolFace, units * 0.6 * 0.5, 0, false)) {}
