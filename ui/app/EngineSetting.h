#pragma once

#include "astro/chart/AstroOptions.h"

// A program setting the astro engine holds: it reads and writes the member `Field` of
// EngineOptions(), so the engine's options stay its only copy. It holds no value of its own;
// every copy stands for the same member.
template <bool AstroOptions::*Field>
class EngineSetting {
 public:
  // The engine's value.
  operator bool() const { return EngineOptions().*Field; }

  // Sets the engine's value.
  EngineSetting& operator=(bool on) {
    EngineOptions().*Field = on;
    return *this;
  }
};
