#pragma once

// The engine's process-wide options; start-up fills them from the settings, tests set them.
struct AstroOptions {
  bool SolarTime = false;     // local mean solar time where the zone rules allow it
  bool FullCalc = true;       // "Full Calc": formula period, Moon phase, lunar day and Fortune
  bool ConciseTable = false;  // "Consize Table": bodies 10..13 never share a place in tables
};

// The one options object of the process.
AstroOptions& EngineOptions();
