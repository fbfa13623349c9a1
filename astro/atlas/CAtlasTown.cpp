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
