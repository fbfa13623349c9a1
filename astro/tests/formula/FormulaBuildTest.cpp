/*
 * Checks how a formula is built from the signs of the bodies. Each body points to the ruler of its
 * sign; following the rulers leads into a cycle, and the bodies outside the cycles form chains
 * that end in one. Some tests call `AssignRulers` alone, which yields rulers, cycles, chains,
 * orbits and the tree, while others run the whole build, which also settles the grid, the levels
 * and the zones. Results are compared as short texts with one character per body: 0 to 9, then a
 * to d for 10 to 13.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "astro/chart/AstroIds.h"
#include "astro/formula/CChartDoc.h"
#include "astro/tests/FormulaFixture.h"

namespace {

using formulatest::BodyChar;
using formulatest::ListsText;
using formulatest::SetSigns;
using formulatest::Signs;
using formulatest::TreeText;

// Marks a body without a sign in the tables below; such a body gets no ruler.
constexpr uint8_t kNone = kNoSign;
using formulatest::kSunInLeo;
using formulatest::kTwoCycles;

// Per body: its ruler (as a body character) or '.' when none.
std::string RulersText(const CChartDoc& doc) {
  std::string text;
  for (uint8_t ruler : doc.Rulers) text += BodyChar(ruler);
  return text;
}

// Per body: the cycle member its chain runs into, or '.' when it has no place in the formula. A
// member of a cycle has itself here.
std::string ChainEndsText(const CChartDoc& doc) {
  std::string text;
  for (int i = 0; i < kFormulaBodyCount; ++i) text += BodyChar(doc.Chart.Planets[i].ChainEnd);
  return text;
}

TEST(FormulaBuild, AssignRulers) {
  struct Case {
    const char* name;
    int type;
    Signs signs;
    const char* rulers;
    // Members are in the order in which the rulers are followed. In the second case the Sun leads
    // to 4, 4 to 3 and 3 back to 4, which gives (43).
    const char* cycles;
    // A chain runs from a body that rules no other down to the first cycle member, which is
    // included. Chains may share their end: (a72) and (b72) both pass through 7. A body in the
    // middle, such as 7, starts no chain of its own.
    const char* chains;
    // Steps to the cycle: 0 for its members, -1 outside the formula. In the first case 3 is ruled
    // by 2 and 2 by 0, so 3 is on orbit 2.
    std::array<int, kFormulaBodyCount> orbits;
    const char* chainEnds;
    // Kept at the cycle member where the chains end, and counts bodies on every orbit, not just
    // the first: the Sun has 3 in the first case. Bodies 10 to 13 are not counted, so in the third
    // case 2 gets 1 for body 7 and nothing for a and b.
    std::array<int, kFormulaBodyCount> orbitCounts;
    // Cycle members stand at the top level, and each other body hangs under its ruler.
    const char* tree;
  } cases[] = {
      {"Sun in Leo",
       6,
       kSunInLeo,
       "0002..........",
       "(0)",
       "(10)(320)",
       {0, 1, 1, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
       "0000..........",
       {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       "0[1,2[3]]"},
      {"Mars and Venus rule each other",
       6,
       {kAries, kNone, kNone, kAries, kTaurus, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
        kNone, kNone},
       "4..43.........",
       "(43)",
       "(04)",
       {1, -1, -1, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1},
       "4..34.........",
       {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       "3,4[0]"},
      {"two cycles, chains meeting at Uranus",
       6,
       kTwoCycles,
       "12040152987799",
       "(012)(89)",
       "(340)(651)(a72)(b72)(c9)(d9)",
       {0, 0, 0, 2, 1, 1, 2, 1, 0, 0, 2, 2, 1, 1},
       "01200112892299",
       {2, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       "0[4[3]],1[5[6]],2[7[a,b]],8,9[c,d]"},
      {"septener leaves out Uranus, Neptune and Pluto",
       7,
       {kLeo, kLeo, kLeo, kLeo, kLeo, kLeo, kLeo, kLeo, kLeo, kLeo, kLeo, kLeo, kLeo, kLeo},
       "0000000...0000",
       "(0)",
       "(10)(20)(30)(40)(50)(60)(a0)(b0)(c0)(d0)",
       {0, 1, 1, 1, 1, 1, 1, -1, -1, -1, 1, 1, 1, 1},
       "0000000...0000",
       {6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       "0[1,2,3,4,5,6,a,b,c,d]"},
      {"Chiron rules under exaltation",
       5,
       {kSagittarius, kSagittarius, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
        kNone, kNone, kAries},
       "dd...........0",
       "(0d)",
       "(1d)",
       {0, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0},
       "0d...........d",
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
       "0,d[1]"},
      {"a chain into a body without a sign is dropped",
       6,
       {kNone, kNone, kLeo, kVirgo, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
        kNone},
       "..02..........",
       "",
       "",
       {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
       "..............",
       {},
       ""},
  };
  // In the last case 3 leads to 2 and 2 to the Sun, which has no sign and so no ruler. Both keep
  // their rulers but get no orbit, chain or tree node.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CChartDoc doc;
    SetSigns(doc, c.type, c.signs);
    doc.AssignRulers();
    EXPECT_EQ(RulersText(doc), c.rulers);
    EXPECT_EQ(ListsText(doc.Cycles), c.cycles);
    EXPECT_EQ(ListsText(doc.Chains), c.chains);
    EXPECT_EQ(ChainEndsText(doc), c.chainEnds);
    EXPECT_EQ(TreeText(doc.Tree), c.tree);
    for (int i = 0; i < kFormulaBodyCount; ++i) {
      const PlanetRec& body = doc.Chart.Planets[i];
      EXPECT_EQ(body.Orbit, c.orbits[i]) << "body " << i;
      EXPECT_EQ(body.OrbitCount, c.orbitCounts[i]) << "body " << i;
      // The ruler is held twice, in the body's record and in `Rulers`, and the two must agree.
      EXPECT_EQ(body.Ruler, doc.Rulers[i]) << "body " << i;
      EXPECT_EQ(doc.InCycle[i], c.orbits[i] == 0) << "body " << i;
    }
  }
}

TEST(FormulaBuild, DignitiesOfTheBodies) {
  CChartDoc doc;
  SetSigns(doc, kFormulaOwnership, kTwoCycles);
  doc.AssignRulers();
  // The dignities are already in place after `AssignRulers`, without the whole build.
  const int expected[kFormulaBodyCount] = {3, 3, 2, 0, 4, 5, 2, 4, 4, 4, 0, 0, 0, 0};
  for (int i = 0; i < kFormulaBodyCount; ++i) EXPECT_EQ(doc.Chart.Planets[i].Dignity, expected[i]);
}

TEST(FormulaBuild, TypesWithoutRulerTableFormNothing) {
  // The same signs give two cycles under `kFormulaOwnership`, so the empty result here comes from
  // the type alone.
  for (int type : {2, 3, 4}) {
    SCOPED_TRACE(type);
    CChartDoc doc;
    formulatest::BuildWithSigns(doc, type, kTwoCycles);
    EXPECT_EQ(RulersText(doc), "..............");
    EXPECT_TRUE(doc.Cycles.empty());
    EXPECT_TRUE(doc.Chains.empty());
    EXPECT_EQ(doc.Tree.ChildCount(), 0);
    for (int i = 0; i < kFormulaBodyCount; ++i) EXPECT_EQ(doc.Chart.Planets[i].Orbit, -1);
    for (uint8_t cell : doc.Grid) EXPECT_EQ(cell, kNoPlanet);
    // A formula without bodies still has one level, not zero.
    EXPECT_EQ(doc.Chart.LevelCount, 1);
  }
}

TEST(FormulaBuild, SeptenerBodiesStayOutOfTheFormula) {
  CChartDoc doc;
  formulatest::BuildWithSigns(doc, kFormulaSeptener, kTwoCycles);
  // These three have signs in `kTwoCycles`, and under another type Neptune and Pluto even form a
  // cycle there. The septener must drop them from the records, the tree and the grid alike.
  for (int planet : {kUranus, kNeptune, kPluto}) {
    SCOPED_TRACE(planet);
    const PlanetRec& body = doc.Chart.Planets[planet];
    EXPECT_EQ(body.Orbit, -1);
    EXPECT_EQ(body.Ruler, kNoPlanet);
    EXPECT_EQ(body.ChainEnd, kNoPlanet);
    EXPECT_EQ(doc.Tree.Find(uint8_t(planet)), nullptr);
    for (uint8_t cell : doc.Grid) EXPECT_NE(cell, planet);
  }
}

TEST(FormulaBuild, CountRuledBy) {
  CChartDoc doc;
  SetSigns(doc, kFormulaOwnership,
           {kLeo, kNone, kLeo, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
            kNone});
  doc.AssignRulers();
  // Counts the bodies ruled directly, a body in its own sign included, unlike `OrbitCount`, which
  // leaves out the cycle member itself but takes in the further orbits.
  EXPECT_EQ(doc.CountRuledBy(kSun), 2);  // the Sun itself and Mercury
  EXPECT_EQ(doc.CountRuledBy(kJupiter), 0);
  EXPECT_EQ(doc.CountRuledBy(kMercury), 0);
  // Not bodies of the formula, though most rulers are 127.
  EXPECT_EQ(doc.CountRuledBy(kNoPlanet), 0);
  EXPECT_EQ(doc.CountRuledBy(kFortune), 0);
  EXPECT_EQ(doc.CountRuledBy(-1), 0);

  const Signs allInLeo = {kLeo, kLeo, kLeo, kLeo, kLeo, kLeo, kLeo,
                          kLeo, kLeo, kLeo, kLeo, kLeo, kLeo, kLeo};
  // Type 7 leaves out three bodies, 14 - 3 = 11. The document is used again on purpose: rulers
  // left over from type 6 would keep the count at 14.
  for (auto [type, count] : {std::pair{6, 14}, std::pair{7, 11}}) {
    SetSigns(doc, type, allInLeo);
    doc.AssignRulers();
    EXPECT_EQ(doc.CountRuledBy(kSun), count) << "type " << type;
  }
}

TEST(FormulaBuild, OrbitCountClearsZone) {
  CChartDoc doc;
  SetSigns(doc, kFormulaOwnership, kSunInLeo);
  // Set everywhere first, because `AssignRulers` is expected to clear the flag where bodies orbit
  // and to leave it as it was elsewhere.
  for (PlanetRec& body : doc.Chart.Planets) body.Zone = true;
  doc.AssignRulers();
  EXPECT_FALSE(doc.Chart.Planets[kSun].Zone);  // three bodies orbit it
  EXPECT_TRUE(doc.Chart.Planets[kMoon].Zone);
  EXPECT_TRUE(doc.Chart.Planets[kVenus].Zone);
  EXPECT_TRUE(doc.Chart.Planets[kJupiter].Zone);
}

// After the whole build a body that forms a cycle alone has the zone flag, unless a counted body
// orbits it. The Node is not counted, so it does not take the flag away, while Mercury does.
TEST(FormulaBuild, ZoneOfOneMemberCycles) {
  struct Case {
    const char* name;
    Signs signs;
    bool zone;
  } cases[] = {
      {"alone",
       {kLeo, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
        kNone},
       true},
      {"only the Node on its orbit",
       {kLeo, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kLeo, kNone, kNone,
        kNone},
       true},
      {"Mercury on its orbit",
       {kLeo, kNone, kLeo, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
        kNone},
       false},
      {"not simple", kSunInLeo, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CChartDoc doc;
    formulatest::BuildWithSigns(doc, kFormulaOwnership, c.signs);
    EXPECT_EQ(doc.Chart.Planets[kSun].Zone, c.zone);
  }
}

TEST(FormulaBuild, DestroyingAFullDocumentFreesTheTree) {
  auto doc = std::make_unique<CChartDoc>();
  formulatest::BuildWithSigns(*doc, kFormulaOwnership, kTwoCycles);
  // The top level holds the members of both cycles, three and two.
  EXPECT_EQ(doc->Tree.ChildCount(), 5);
  doc.reset();  // the sanitizer build reports a leak otherwise
}

}  // namespace
