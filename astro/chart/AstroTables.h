#pragma once

#include <cstdint>
#include <string>

#include "astro/chart/AstroIds.h"

// Fixed tables of the engine: dignities, sign rulers, glyph codes of the symbol font,
// year rulers and body name keys. Codes outside their range give the "none" value
// (state 0, body 127, glyph 0, empty text).

// Dignity state of a body in a sign; 0 for bodies above 9 and signs outside 0..11.
DignityState BodyDignity(int planet, int sign);

// Body that rules a sign under a formula type; 127 when the type has no table.
PlanetId SignRuler(int sign, int type);

// Second ruler of a sign, defined under formula type 6 only; 127 otherwise.
PlanetId SecondRuler(int sign, int type);

// Glyph code of a body in the symbol font; 0 from 15 on.
uint8_t PlanetGlyphCode(int planet);

// Glyph code of a sign: 145 (Aries) .. 156 (Pisces); 0 outside 0..11.
uint8_t SignGlyphCode(int sign);

// One-character text of the glyph of the classical body at a weekday position (0 Sun, 1 Moon,
// 2 Mars, 3 Mercury, 4 Jupiter, 5 Venus, 6 Saturn); empty outside 0..6.
std::u16string GlyphCharText(int position);

// Glyph code of the ruler of a year (a positive year number of its era); 0 when invalid.
uint8_t YearRulerGlyphCode(int year, bool isCommonEra);

// The year ruler's glyph as a one-character text; empty when invalid.
std::u16string YearRulerGlyph(int year, bool isCommonEra);

// Body whose template-field name key equals `key` (bit 30 ignored); 127 when none.
PlanetId PlanetIdFromKey(uint32_t key);
