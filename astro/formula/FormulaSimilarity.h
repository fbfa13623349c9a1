#pragma once

#include "core/text/SearchHits.h"

class CChart;
struct PlanetRec;

// The similarity of two built formulas: 0, the centre score, the orbit score, the score of the
// fictitious bodies, 0 (the record index of a search hit stays 0). Chart `a` is the reference:
// its formula type and its zone marks decide. A chart without centre weight scores 0 in the
// centre.
SearchHit FormulaSimilarity(const CChart& a, const CChart& b);

// The weight of a body in the centre: 1, or for a body marked as a zone of its own 4 when
// retrograde and 2 when not.
int CentreWeight(const PlanetRec& body);

// Whether body `planet` (0..13) counts only among the fictitious bodies under formula type
// `type`: 10 to 12 always, 13 unless the type is 1 or 5.
bool FictitiousForSimilarity(int planet, int type);

// The three sums of a comparison made whole: centre × 20 / `centreWeight` less the penalty
// 8 × |`centreWeight` − `otherWeight`| while that is below it (0 for no weight), orbit × 20 /
// `orbitBodies` (0 for none), and the whole part of fict × 12.5.
SearchHit SimilarityOfSums(int centre, int orbit, int fict, int centreWeight, int otherWeight,
                           int orbitBodies);
