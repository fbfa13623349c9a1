#pragma once

#include "ui/views/PlaceChooser.h"

// The program's place chooser: the city atlas dialog, run modally over `parent` and filled with
// the chart's place and zone.
class AtlasPlaceChooser : public PlaceChooser {
 public:
  std::optional<ChosenPlace> Choose(QWidget* parent, const CChart& chart) override;
};
