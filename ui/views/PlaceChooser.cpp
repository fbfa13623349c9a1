#include "ui/views/PlaceChooser.h"

#include <utility>

namespace {

std::shared_ptr<PlaceChooser>& Installed() {
  static std::shared_ptr<PlaceChooser> chooser;
  return chooser;
}

}  // namespace

PlaceChooser* InstalledPlaceChooser() { return Installed().get(); }

void SetPlaceChooser(std::shared_ptr<PlaceChooser> chooser) { Installed() = std::move(chooser); }
