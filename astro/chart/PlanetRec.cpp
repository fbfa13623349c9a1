/*
 * Builds, clears and copies the record of one body.
 */
#include "astro/chart/PlanetRec.h"

#include "astro/chart/AstroIds.h"

// Reset leaves Digit, PosDeg, CentreGroup and Spare alone, so the constructors must set them
// first.
PlanetRec::PlanetRec() : Digit(0), PosDeg(0.0), CentreGroup(0), Spare{} { Reset(); }

PlanetRec::PlanetRec(std::u16string_view englishName)
    : Digit(0), PosDeg(0.0), EnglishName(englishName), CentreGroup(0), Spare{} {
  Reset();
}

void PlanetRec::Reset() {
  Dignity = 0;
  Retrograde = false;
  // -1 means not placed; 0 would already claim that the body stands in a cycle.
  Orbit = -1;
  Ruler = kNoPlanet;
  Sign = kNoSign;
  PosRad = 0.0;
  Speed = 0.0;
  SecondAngle = 0.0;
  Column = 0;
  Row = 0;
  Zone = false;
  ChainEnd = kNoPlanet;
  OrbitCount = 0;
}

void PlanetRec::Assign(const PlanetRec& other) {
  if (this != &other) *this = other;
}
