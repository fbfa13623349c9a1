#include "astro/atlas/CAtlasRegion.h"

#include "astro/atlas/AtlasTables.h"
#include "core/text/LetterCase.h"

const std::u16string& CAtlasRegion::GetName() const { return AtlasName(Name, NameIndex); }

bool CAtlasRegion::LessByName(const CAtlasRegion& a, const CAtlasRegion& b) {
  return CompareNoCase(a.GetName(), b.GetName()) < 0;
}
