#pragma once

#include <QIcon>

#include "ui/common/ProgramIcon.h"

// Pictures of the frame, drawn in code.

// The toolbar button of a new record: a sheet with a folded corner, 16 × 15 pixels.
QIcon NewRecordIcon();

// The picture of planet-menu item `index` (0..7: none, star, star with plus, star with minus,
// plus, minus, plus-minus, minus-plus), 20 × 20 pixels drawn from the mark glyphs; 0 is empty.
QIcon PlanetMarkIcon(int index);

// Pictures of the record view's atlas button, 20 × 20 pixels: a globe; a zone mode adds a
// clock hand, a zone offset a meridian bar.
inline constexpr int kAtlasIconOffsetZero = 32849;
inline constexpr int kAtlasIconOffset = 32852;
inline constexpr int kAtlasIconZoneMode = 32854;
inline constexpr int kAtlasIconSide = 20;  // pixels
QIcon AtlasButtonIcon(int id);
