/*
 * Keeps the options in a function-local static, built on the first call.
 */
#include "astro/AstroOptions.h"

AstroOptions& EngineOptions() {
  static AstroOptions options;
  return options;
}
