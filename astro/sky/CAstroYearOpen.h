#pragma once

#include <array>
#include <cstdint>

#include "astro/sky/CAstroData.h"
#include "astro/sky/SkyState.h"
#include "core/time/CDateTime.h"

// An expanded year: the start state and, for each event, its minute offset from the year start
// and the state after it, searchable by bisection.
class CAstroYearOpen : public CAstroData {
 public:
  // One event of the year.
  struct Event {
    uint32_t minute = 0;  // minutes from 1 January 00:00:00 UT (24 bits)
    SkyState state;       // the state after the event
  };
  // The year's table.
  struct Body {
    uint16_t count = 0;  // number of events
    SkyState start;      // state at the year start
    std::array<Event, 300> events{};
    CDateTime yearStart{0};  // 1 January 00:00:00 of the year
  };

  // An empty year of `yearCode` (8000 + year for the common era).
  explicit CAstroYearOpen(int yearCode);

  bool IsOpen() const override { return true; }
  int EventCount() const override { return body_.count; }
  uint8_t* Data() override { return reinterpret_cast<uint8_t*>(&body_); }

  // The table.
  Body& Table() { return body_; }
  const Body& Table() const { return body_; }
  // The minute of event `index` (0 .. count - 1; others throw std::invalid_argument).
  uint32_t Minute(int index) const;
  // The state after event `index`.
  const SkyState& StateAfter(int index) const;
  // The moment of event `index`: the year start plus its minutes.
  CDateTime EventMoment(int index) const;

 private:
  void CheckIndex(int index) const;

  Body body_;
};

// 1 January 00:00:00 of the year `yearCode`.
CDateTime YearStartOfCode(int yearCode);
