#include "astro/viewdata/CommonGroups.h"

#include <algorithm>

#include "astro/chart/AstroIds.h"

bool CountedBody(int planet, bool septener) {
  if (planet < 0 || planet >= kFormulaBodyCount) return false;
  return !septener || planet < kUranus || planet > kPluto;
}

void TallyPlacements(const std::vector<CCommonRow>& rows, std::vector<int>& members,
                     CPlanetTally& tally, int excluded, const PlanetRec* reference, bool regroup,
                     bool septener) {
  tally = CPlanetTally();
  for (int member : members) {
    const CChart& chart = rows[size_t(member)].Chart;
    for (int planet = 0; planet < kFormulaBodyCount; ++planet) {
      if (!CountedBody(planet, septener) || planet == excluded) continue;
      const PlanetRec& body = chart.Planet(planet);
      if (reference != nullptr && body.SamePlacement(*reference, excluded)) continue;
      tally.Add(planet, body);
    }
  }
  tally.Sort();
  if (!regroup) return;
  auto front = members.begin();
  for (const PlanetTallyEntry& entry : tally.Entries()) {
    front = std::stable_partition(front, members.end(), [&](int member) {
      return entry.Placement.SamePlacement(rows[size_t(member)].Chart.Planet(entry.Planet),
                                           entry.Planet);
    });
  }
}

std::vector<CommonGroup> GroupCommonRows(const std::vector<CCommonRow>& rows, CPlanetTally& tally,
                                         bool septener) {
  std::vector<int> all(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) all[i] = int(i);
  TallyPlacements(rows, all, tally, -1, nullptr, false, septener);

  std::vector<CommonGroup> groups;
  for (const PlanetTallyEntry& entry : tally.Entries()) {
    if (entry.Count < 1) continue;
    CommonGroup group;
    group.KeyBody = entry.Planet;
    group.KeyPlacement.Assign(entry.Placement);
    for (size_t i = 0; i < rows.size(); ++i) {
      if (entry.Placement.SamePlacement(rows[i].Chart.Planet(entry.Planet), entry.Planet)) {
        group.Rows.push_back(int(i));
      }
    }
    CPlanetTally inner;
    TallyPlacements(rows, group.Rows, inner, group.KeyBody, &group.KeyPlacement, true, septener);
    groups.push_back(std::move(group));
  }

  CommonGroup rest;
  for (size_t i = 0; i < rows.size(); ++i) {
    bool shared = false;
    for (int planet = 0; planet < kFormulaBodyCount && !shared; ++planet) {
      shared = CountedBody(planet, septener) && tally.Contains(planet, rows[i].Chart.Planet(planet));
    }
    if (!shared) rest.Rows.push_back(int(i));
  }
  if (!rest.Rows.empty()) groups.push_back(std::move(rest));
  return groups;
}
