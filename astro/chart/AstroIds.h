#pragma once

#include <cstdint>

// The closed vocabularies of the engine: bodies, signs, formula kinds, dignity states, elements.

// Body code, one byte.
enum PlanetId : uint8_t {
  kSun = 0,
  kMoon = 1,
  kMercury = 2,
  kVenus = 3,
  kMars = 4,
  kJupiter = 5,
  kSaturn = 6,
  kUranus = 7,
  kNeptune = 8,
  kPluto = 9,
  kLunarNode = 10,  // true lunar node
  kLilith = 11,
  kSelene = 12,
  kChiron = 13,
  kFortune = 14,
  kNoPlanet = 127,
};

// Zodiac sign code, one byte; a sign covers 30 degrees of longitude from 0 degrees Aries.
enum SignId : uint8_t {
  kAries = 0,
  kTaurus = 1,
  kGemini = 2,
  kCancer = 3,
  kLeo = 4,
  kVirgo = 5,
  kLibra = 6,
  kScorpio = 7,
  kSagittarius = 8,
  kCapricorn = 9,
  kAquarius = 10,
  kPisces = 11,
  kNoSign = 127,
};

// Kind of formula; 2, 3 and 4 have no ruler table.
enum FormulaType : int32_t {
  kFormulaExile = 0,
  kFormulaFall = 1,
  kFormulaExaltation = 5,
  kFormulaOwnership = 6,  // the default
  kFormulaSeptener = 7,
};

// Dignity of a body in a sign; the number is also the body's score.
enum DignityState : int32_t {
  kDignityExile = 0,
  kDignityFall = 1,
  kDignityEnmity = 2,
  kDignityNeutrality = 3,
  kDignityKinship = 4,
  kDignityExaltation = 5,
  kDignityOwnHouse = 6,
};

// Element of a sign (the sign code modulo 4), one byte.
enum ElementId : uint8_t {
  kFire = 0,
  kEarth = 1,
  kAir = 2,
  kWater = 3,
};

// Bodies of a chart, Sun to Fortune.
inline constexpr int kPlanetCount = 15;
// Bodies that take part in the formula, Sun to Chiron (Fortune is shown only).
inline constexpr int kFormulaBodyCount = 14;
inline constexpr int kSignCount = 12;

// Whether a formula body takes part in the per-body loops of a chart of `type`:
// bodies 0..13, without Uranus, Neptune and Pluto under types 7 and above.
constexpr bool IsFormulaBody(int planet, int type) {
  if (planet < 0 || planet >= kFormulaBodyCount) return false;
  return type < kFormulaSeptener || planet < kUranus || planet > kPluto;
}

// Whether a body is a real body of the formula: 0..9, or Chiron under types 1 and 5.
constexpr bool IsRealBody(int planet, int type) {
  if (planet >= kSun && planet <= kPluto) return true;
  return planet == kChiron && (type == kFormulaFall || type == kFormulaExaltation);
}
