/*
 * Keeps one options object, built on the first call and shared by reference.
 */
#include "astro/chart/AstroOptions.h"

AstroOptions& EngineOptions() {
  static AstroOptions options;
  return options;
}
