/*
 * Holds the one set of program options for the process, and resets it or fills it from the
 * settings store.
 */
#include "ui/app/ProgramSettings.h"

#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"

ProgramSettings& Settings() {
  static ProgramSettings settings;
  return settings;
}

void ResetProgramSettings() {
  Settings() = ProgramSettings{};
  EngineOptions() = AstroOptions{};
}

void ReadProgramSettings() {
  const ProgramSettings defaults;
  // The defaults of fullCalc, solarTime and consizeTable come from here: those members of
  // `defaults` would give the engine's current value, not its default.
  const AstroOptions engineDefaults;
  ProgramSettings& s = Settings();
  // Every integer is a format: the ones without their own menu item show as orbit, as classic.
  s.formatCS = RegReadInt(kRegFormatCS, defaults.formatCS);
  s.formatQF = RegReadInt(kRegFormatQF, defaults.formatQF);
  s.showTables = RegReadBool(kRegShowTables, defaults.showTables);
  // The three aspect bits span 0 to 7; 5, for example, shows major aspects and aspects to the life
  // point.
  s.showAspects = RegReadIntWithin(kRegShowAspects, 0, 7, defaults.showAspects);
  s.fullCalc = RegReadBool(kRegFullCalc, engineDefaults.FullCalc);
  s.syncMove = RegReadBool(kRegSyncMove, defaults.syncMove);
  s.solarTime = RegReadBool(kRegSolarTime, engineDefaults.SolarTime);
  s.dateAD = RegReadBool(kRegDateAD, defaults.dateAD);
  s.moonRetro = RegReadBool(kRegMoonRetro, defaults.moonRetro);
  s.secondRuler = RegReadBool(kRegSecondRuler, defaults.secondRuler);
  s.transitTown = RegReadBool(kRegTransitTown, defaults.transitTown);
  s.consizeTable = RegReadBool(kRegConsizeTable, engineDefaults.ConciseTable);
  s.autoUpdate = RegReadBool(kRegAutoUpdate, defaults.autoUpdate);
}
