#include "ui/views/PlaceChooser.h"

#include <utility>

#include "astro/chart/CChart.h"

namespace {

std::shared_ptr<PlaceChooser>& Installed() {
  static std::shared_ptr<PlaceChooser> chooser;
  return chooser;
}

}  // namespace

PlaceChooser* InstalledPlaceChooser() { return Installed().get(); }

void SetPlaceChooser(std::shared_ptr<PlaceChooser> chooser) { Installed() = std::move(chooser); }

void ApplyPlace(const ChosenPlace& place, CChart& chart) {
  chart.Place = place.place;
  chart.Latitude = place.latitude;
  chart.Longitude = place.longitude;
  chart.ZoneMode = place.zoneMode;
  chart.ZoneOffset = place.zoneOffset;
}
