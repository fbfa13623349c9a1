#include "astro/formula/FormulaSimilarity.h"

#include <cstdlib>

#include "astro/chart/CChart.h"
#include "astro/chart/PlanetRec.h"

namespace {

constexpr int kComparedBodies = 14;

// 4 for the same ruler, 3 for the same sign, 2 for the same dignity, else 1.
int MatchOf(const PlanetRec& a, const PlanetRec& b) {
  if (a.Ruler == b.Ruler) return 4;
  if (a.Sign == b.Sign) return 3;
  if (a.Dignity == b.Dignity) return 2;
  return 1;
}

}  // namespace

int CentreWeight(const PlanetRec& body) {
  if (!body.Zone) return 1;
  return body.Retrograde ? 4 : 2;
}

bool FictitiousForSimilarity(int planet, int type) {
  if (planet >= 10 && planet <= 12) return true;
  return planet == 13 && type != 1 && type != 5;
}

SearchHit SimilarityOfSums(int centre, int orbit, int fict, int centreWeight, int otherWeight,
                           int orbitBodies) {
  int centreScore = 0;
  if (centreWeight != 0) {
    centreScore = centre * 20 / centreWeight;
    const int penalty = 8 * std::abs(centreWeight - otherWeight);
    if (centreScore > penalty) centreScore -= penalty;
  }
  const int orbitScore = orbitBodies != 0 ? orbit * 20 / orbitBodies : 0;
  return {0, centreScore, orbitScore, fict * 25 / 2, 0};
}

SearchHit FormulaSimilarity(const CChart& a, const CChart& b) {
  int centre = 0, orbit = 0, fict = 0, weightA = 0, weightB = 0, orbitBodies = 0;
  for (int planet = 0; planet < kComparedBodies; ++planet) {
    const PlanetRec& bodyA = a.Planet(planet);
    const PlanetRec& bodyB = b.Planet(planet);
    if (FictitiousForSimilarity(planet, a.Type)) {
      if (bodyA.Ruler == bodyB.Ruler) fict += bodyA.Retrograde == bodyB.Retrograde ? 2 : 1;
      continue;
    }
    const int ownerA = bodyA.OrbitOwner(planet);
    const int ownerB = bodyB.OrbitOwner(planet);
    const int weight = CentreWeight(bodyA);
    if (ownerA == 0) {
      weightA += weight;
    } else {
      ++orbitBodies;
    }
    if (ownerB == 0) weightB += weight;
    if (ownerA != ownerB) continue;
    const int match = MatchOf(bodyA, bodyB) + (bodyA.Retrograde == bodyB.Retrograde ? 1 : 0);
    if (ownerA > 0) {
      orbit += match;
    } else if (ownerA == 0) {
      centre += match * weight;
    }
  }
  return SimilarityOfSums(centre, orbit, fict, weightA, weightB, orbitBodies);
}
