#pragma once

#include "astro/chart/AstroOptions.h"
#include "ui/app/EngineSetting.h"

// The options the program reads once at start-up; the settings commands change them and write
// them back. fullCalc, solarTime and consizeTable are the engine's options, seen from here.
struct ProgramSettings {
  int formatCS = 3;        // cosmogram labels: 0 angle, 3 age, 2 orbit
  int formatQF = 2;        // formula drawing: 2 orbital, 4 classic
  bool showTables = true;  // the record view shows its tables
  int showAspects = 0;     // bit 0 major, bit 1 minor, bit 2 aspects to the life point
  EngineSetting<&AstroOptions::FullCalc> fullCalc;    // formula time span, Moon phase, lunar day
  bool syncMove = true;                               // dragged planets move together
  EngineSetting<&AstroOptions::SolarTime> solarTime;  // local mean solar time
  bool dateAD = false;                                // date controls show the era
  bool moonRetro = false;                             // void-of-course Moon
  bool secondRuler = false;                           // second ruling planet
  bool transitTown = true;                            // ask for the town of a transit formula
  EngineSetting<&AstroOptions::ConciseTable> consizeTable;  // simplified compatibility table
  bool autoUpdate = false;  // check for updates when the frame is created
};

// The settings of the process.
ProgramSettings& Settings();

// Every setting back to its default, the three the engine holds included (assigning a
// default ProgramSettings leaves those as they are: every copy stands for the engine's value).
void ResetProgramSettings();

// Reads the thirteen settings from the store, in the order of the settings table; a missing
// value, or an aspect bit set beyond the three bits, keeps its default and nothing is written.
void ReadProgramSettings();
