#pragma once

// The engine's process-wide options; start-up fills them from the settings, tests set them.
struct AstroOptions {
  bool SolarTime = false;  // local mean solar time where the zone rules allow it
};

// The one options object of the process.
AstroOptions& EngineOptions();
