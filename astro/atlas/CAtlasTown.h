#pragma once

#include <cstdint>
#include <string>

// A town of the atlas with its place and the rule of its local time.
class CAtlasTown {
 public:
  // The name, taken from the atlas dictionary by NameIndex on first use and then kept.
  const std::u16string& GetName() const;
  // The latitude as "55n45" / "53s09" into `text`.
  void LatitudeText(std::u16string& text) const;
  // The longitude as "37e37" / "177w22" into `text`.
  void LongitudeText(std::u16string& text) const;
  // Fills RegionName and CountryName from the town's region once, clearing NamesPending: a
  // region inside a country gives both names, a country itself gives the country and no
  // region.
  void ResolveNames();

  uint32_t RegionId = 0;        // id of the region that holds the town
  int32_t ZoneMode = 0;         // correction group id (1 and up), 0 fixed offset, -1 with a rule
  uint32_t NameIndex = 0;       // word index of the name in the atlas dictionary
  double Latitude = 0.0;        // degrees, north positive
  double Longitude = 0.0;       // degrees, east positive
  double ZoneOffset = 0.0;      // offset from Universal Time, days; 0 when a group applies
  bool NamesPending = true;     // the region and country texts are still to be filled
  mutable std::u16string Name;  // filled on first use
  std::u16string RegionName;    // the region's name, filled by the atlas dialog
  std::u16string CountryName;   // the region's parent's name, filled by the atlas dialog
};
