/*
 * Derives table marks, order and equality from a body's orbit or ruler. Bodies up to 9 are judged
 * by orbit, with the centre and their own orbit treated as one place; later bodies are judged by
 * ruler.
 */
#include "astro/chart/AstroOptions.h"
#include "astro/chart/PlanetRec.h"

namespace {

constexpr int kLastOrbitBody = 9;

// Body 4 is on its own orbit when Orbit is 3.
bool OnOwnOrbit(const PlanetRec& body, int planet) { return body.Orbit == planet - 1; }

// Orbit level counted for the table order: the centre and the own orbit are 0.
int TableLevel(const PlanetRec& body, int planet) {
  return OnOwnOrbit(body, planet) ? 0 : body.Orbit;
}

}  // namespace

std::u16string PlanetRec::MarkText(int planet) const {
  // The centre is tested first because for body 1 the own-orbit value is also 0.
  if (Orbit == 0) return Zone ? u"ЗО" : u"Ц";
  if (OnOwnOrbit(*this, planet)) return u"С";
  return std::u16string(1, static_cast<char16_t>(u'0' + Orbit));
}

bool PlanetRec::PlacementOrder(const PlanetRec& other, int planet) const {
  if (planet <= kLastOrbitBody) return TableLevel(*this, planet) < TableLevel(other, planet);
  return Ruler < other.Ruler;
}

int PlanetRec::OrbitOwner(int planet) const {
  return OnOwnOrbit(*this, planet) ? 0 : Orbit;
}

bool PlanetRec::SamePlacement(const PlanetRec& other, int planet) const {
  if (planet <= kLastOrbitBody) {
    // For body 5, Orbit 2 matches only Orbit 2, while Orbit 0 and Orbit 4 match each other.
    if (Orbit != 0 && !OnOwnOrbit(*this, planet)) return Orbit == other.Orbit;
    return other.Orbit == 0 || OnOwnOrbit(other, planet);
  }
  if (EngineOptions().ConciseTable) return false;
  return Ruler == other.Ruler;
}
