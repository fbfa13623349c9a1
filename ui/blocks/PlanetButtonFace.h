#pragma once

#include <cstdint>

// What a planet button shows; its owner window fills it.
struct PlanetButtonFace {
  // Number shown beside the glyph.
  enum LabelMode : int { kAngle = 0, kScore = 1, kOrbit = 2, kAge = 3 };

  int Body = 0;                   // PlanetId of the body
  char16_t Glyph = 0;             // glyph code of the body in the symbol font
  uint32_t Colour = 0xFF000000u;  // outline colour, 0xAARRGGBB
  int Label = kAngle;             // LabelMode of the number
  int Score = 0;                  // DignityState of the body in its sign
  int Angle = 0;                  // whole degrees within the sign; outside 0..360 hides the button
  int OrbitValue = 0;             // orbit number; -1 shows none
  int Age = 0;                    // age value; outside 0..84 hides the button
  bool Retrograde = false;        // retrograde: red glyph and the "R" (Moon "БК") mark
  bool DashedBorder = false;      // red dashed outline
  bool OrbitDigit = false;        // the orbit number beside the glyph in the classic format
  bool HaloRing = false;          // a wide translucent white ring behind the circle
  int ExtraMark = 0;              // mark glyph 0x7A + mark at the upper left; 0 none
  bool operator==(const PlanetButtonFace&) const = default;
};
