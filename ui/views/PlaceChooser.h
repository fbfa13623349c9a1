#pragma once

#include <memory>
#include <optional>
#include <string>

class CChart;
class QWidget;

// A place with its zone, as the atlas gives it.
struct ChosenPlace {
  std::u16string place;     // place name
  double latitude = 0.0;    // degrees, north positive
  double longitude = 0.0;   // degrees, east positive
  int zoneMode = 0;         // 0 as stated; -1 with a rule; n atlas group n
  double zoneOffset = 0.0;  // days, east positive
};

// The chart's place name, latitude, longitude, zone mode and zone offset become `place`'s.
void ApplyPlace(const ChosenPlace& place, CChart& chart);

// What the record view's atlas button opens: the city atlas, or a test's script.
class PlaceChooser {
 public:
  virtual ~PlaceChooser() = default;
  // The place chosen for `chart`, or nothing when the choice was cancelled.
  virtual std::optional<ChosenPlace> Choose(QWidget* parent, const CChart& chart) = 0;
};

// The program's place chooser; null until one is installed.
PlaceChooser* InstalledPlaceChooser();
// Installs `chooser` (null: none).
void SetPlaceChooser(std::shared_ptr<PlaceChooser> chooser);
