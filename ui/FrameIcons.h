#pragma once

#include <QIcon>

// Pictures of the frame, drawn in code.

// The toolbar button of a new record: a sheet with a folded corner, 16 × 15 pixels.
QIcon NewRecordIcon();

// The program's window icon: a wheel of the zodiac with the Sun in its centre.
QIcon ProgramIcon();

// The picture of planet-menu item `index` (0..7: none, star, star with plus, star with minus,
// plus, minus, plus-minus, minus-plus), 20 × 20 pixels drawn from the mark glyphs; 0 is empty.
QIcon PlanetMarkIcon(int index);
