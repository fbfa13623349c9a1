#include "ui/views/ScopedChartFields.h"

ScopedChartFields::ScopedChartFields() : previous_(InstalledFieldProvider()) {
  InstallFieldProvider(&provider_);
}

ScopedChartFields::~ScopedChartFields() { InstallFieldProvider(previous_); }
