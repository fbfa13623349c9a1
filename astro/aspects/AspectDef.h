#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// One aspect: an angle between two bodies with its orbs and how the cosmogram draws it.
struct AspectDef {
  bool Minor;                   // belongs to the minor group
  bool Major;                   // belongs to the major group
  uint32_t Colour;              // line colour, ARGB (alpha in the top byte)
  double Angle;                 // exact angle, degrees
  std::array<double, 14> Orbs;  // allowed deviation by body 0..13, degrees
  double Width;                 // line width, pixels
  uint16_t Glyph;               // glyph: a code of the symbol font, or a Unicode character
  std::u16string_view Name;     // Russian name
};
