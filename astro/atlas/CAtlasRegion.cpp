/*
 * Gives a region its dictionary name on first use and orders regions by it, so comparing or
 * inserting also fills the names.
 */
#include "astro/atlas/CAtlasRegion.h"

#include <algorithm>

#include "astro/atlas/AtlasTables.h"
#include "core/text/LetterCase.h"

const std::u16string& CAtlasRegion::GetName() const { return AtlasName(Name, NameIndex); }

bool CAtlasRegion::LessByName(const CAtlasRegion& a, const CAtlasRegion& b) {
  return CompareNoCase(a.GetName(), b.GetName()) < 0;
}

void InsertSortedText(std::vector<const CAtlasRegion*>& sorted, const CAtlasRegion& region) {
  const auto at = std::upper_bound(sorted.begin(), sorted.end(), &region,
                                   [](const CAtlasRegion* a, const CAtlasRegion* b) {
                                     return CAtlasRegion::LessByName(*a, *b);
                                   });
  // The list keeps the region's address, so the region must stay in place as long as the list is
  // used.
  sorted.insert(at, &region);
}
