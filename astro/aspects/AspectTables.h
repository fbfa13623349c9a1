#pragma once

#include <array>

#include "astro/aspects/AspectDef.h"

// The 19 aspects of the cosmogram, glyphs in the program's symbol font.
extern const std::array<AspectDef, 19> AspectTable;
// The 5 major aspects (entries 0, 7, 9, 13 and 18 of AspectTable) with Unicode glyphs and width
// 5.0, for the simplified drawing and the void-of-course test.
extern const std::array<AspectDef, 5> MajorAspectTable;
