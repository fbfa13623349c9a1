#pragma once

// One computation of the ephemeris library for the ephemeris file tests.

#include <swephexp.h>

#include <cstdint>
#include <string>

namespace datafiletest {

struct Position {
  int32_t flags = 0;     // the flags swe_calc_ut returned
  double longitude = 0;  // degrees
  double speed = 0;      // degrees a day
  std::string error;
};

// `body` at 2000-01-01 12:00 UT from the ephemeris files, with speeds (flags 0x102).
inline Position Compute(int body) {
  double values[6] = {};
  char error[AS_MAXCH] = "";
  Position position;
  position.flags = swe_calc_ut(2451545.0, body, SEFLG_SWIEPH | SEFLG_SPEED, values, error);
  position.longitude = values[0];
  position.speed = values[3];
  position.error = error;
  return position;
}

}  // namespace datafiletest
