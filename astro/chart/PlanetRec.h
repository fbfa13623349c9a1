#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// One body of a chart: its place, its dignity and its part in the formula.
class PlanetRec {
 public:
  // Empty English name, centre group 0, reset values, digit 0.
  PlanetRec();
  // The same with the English name `englishName`.
  explicit PlanetRec(std::u16string_view englishName);

  // Sets the computed and formula fields to their empty values; `Digit`, `PosDeg`,
  // `EnglishName`, `CentreGroup` and `Spare` stay as they are.
  void Reset();

  // Copies every field.
  void Assign(const PlanetRec& other);

  // Places in tables (astro/chart/PlanetRecPlacement.cpp); `planet` is this body's code.
  // Short mark of the place: the orbit digit on another body's orbit, "С" on its own orbit
  // (Orbit = planet - 1), "Ц" in the centre, "ЗО" in the centre with Zone.
  std::u16string MarkText(int planet) const;
  // Order of two places of `planet`: bodies 0..9 by orbit level (centre and own orbit as 0),
  // the others by Ruler.
  bool PlacementOrder(const PlanetRec& other, int planet) const;
  // Bodies 0..9: on a foreign orbit equal Orbit values, else the other in the centre or on its
  // own orbit; the others equal Ruler, never with the "Consize Table" option.
  bool SamePlacement(const PlanetRec& other, int planet) const;
  // The body whose orbit `planet` stands on: Orbit, or 0 in the centre and on its own orbit.
  int OrbitOwner(int planet) const;

  int32_t Dignity;              // dignity state in the body's sign (the score 0..6)
  bool Retrograde;              // the longitude speed is negative
  int32_t Orbit;                // ruler steps to the body's cycle; 0 in a cycle; -1 not placed
  uint8_t Ruler;                // body that rules the body's sign; 127 none
  uint8_t Sign;                 // sign the body stands in; 127 none
  int32_t Digit;                // the body's mark (0..7 from the planet menu), a chart-line digit
  double PosRad;                // position within the sign, radians (0 to pi/6)
  double PosDeg;                // position within the sign, degrees (0 to 30)
  double Speed;                 // speed in longitude, degrees per day
  double SecondAngle;           // angle within the sign where the cosmogram draws the body, radians
  int32_t Column;               // column in the layout grid
  int32_t Row;                  // row in the layout grid
  bool Zone;                    // a cycle of its own that no body orbits
  uint8_t ChainEnd;             // cycle member that the body's ruler chain reaches; 127 none
  int32_t OrbitCount;           // bodies 0..9 on an orbit whose chains end on this body
  std::u16string EnglishName;   // English name of the body
  int32_t CentreGroup;          // ordinal from 1 of the body's cycle of 3 or more; 0 otherwise
  std::array<double, 4> Spare;  // kept and copied; the engine does not use them
};
