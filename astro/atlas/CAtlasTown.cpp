/*
 * Formats a town's coordinates and fills its names: its own from the dictionary, those of its
 * region and country by searching the region table.
 */
#include "astro/atlas/CAtlasTown.h"

#include "astro/atlas/AtlasTables.h"
#include "core/time/CoordinateTexts.h"

const std::u16string& CAtlasTown::GetName() const { return AtlasName(Name, NameIndex); }

void CAtlasTown::LatitudeText(std::u16string& text) const {
  text = FormatCoordinate(Latitude, u'n', u's');
}

void CAtlasTown::LongitudeText(std::u16string& text) const {
  text = FormatCoordinate(Longitude, u'e', u'w');
}

void CAtlasTown::ResolveNames() {
  if (!NamesPending) return;
  // Cleared before the search, so a town whose region id is not found keeps its texts and is not
  // searched again.
  NamesPending = false;
  const std::vector<CAtlasRegion>& regions = AtlasRegions();
  auto find = [&regions](uint32_t id) -> const CAtlasRegion* {
    for (const CAtlasRegion& region : regions) {
      if (region.Id == id) return &region;
    }
    return nullptr;
  };
  const CAtlasRegion* region = find(RegionId);
  if (region == nullptr) return;
  if (region->Parent == 0) {
    RegionName.clear();
    CountryName = region->GetName();
    return;
  }
  RegionName = region->GetName();
  // A parent id that matches no region leaves the country empty while the region name stays.
  const CAtlasRegion* country = find(region->Parent);
  CountryName = country != nullptr ? country->GetName() : std::u16string();
}
