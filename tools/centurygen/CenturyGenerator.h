#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "astro/sky/CAstroYearClose.h"
#include "astro/sky/SkyState.h"

// One change of a body in a year: its minute from 1 January 00:00 UT, the body (0..13) and the
// event kind (0 retrograde begins, 1 next sign, 2 previous sign, 3 direct motion begins).
struct CenturyEvent {
  uint32_t minute = 0;
  int body = 0;
  int kind = 0;
  bool operator==(const CenturyEvent&) const = default;
};

// The state at 1 January 00:00 UT of year `yearCode` (byte 9 set to 0xCC) and the changes of
// all bodies during the year, each at the first whole minute that shows it, in time order and
// within one minute in body order. A sign jump of more than one sign becomes single steps the
// shorter way round.
void GenerateYearEvents(int yearCode, SkyState& start, std::vector<CenturyEvent>& events);
// The events that turn state `before` into `after` for one body at one minute.
void AppendBodyEvents(int body, uint32_t minute, const SkyState& before, const SkyState& after,
                      std::vector<CenturyEvent>& events);
// Packs a year; false with a message naming the year and the body when it needs more than 300
// events or a gap exceeds 4095 minutes.
bool PackYearEvents(int yearCode, const SkyState& start, const std::vector<CenturyEvent>& events,
                    CAstroYearClose& year, std::string& error);
// The start state and the events of one generated year.
struct GeneratedYear {
  SkyState start;
  std::vector<CenturyEvent> events;
};
// GenerateYearEvents of the `count` years from `firstCode` on, made on up to `threads` threads
// (bounded by the cores), each of which first calls `setUpThread` (when set) to set up its own
// ephemeris library. Each thread makes a block of years in order, after the year before it, so
// that the result is the one a single thread gives.
std::vector<GeneratedYear> GenerateYears(int firstCode, int count, int threads = 1,
                                         const std::function<void()>& setUpThread = {});
// The 68502 bytes of the century file of `code` (a multiple of 100); false with a message when a
// year does not pack (the first such year). The years are made as GenerateYears makes them.
bool GenerateCenturyFile(int code, std::vector<uint8_t>& bytes, std::string& error,
                         int threads = 1, const std::function<void()>& setUpThread = {});
// Sets up the calling thread's ephemeris library to read the files of `folder` from disk.
void UseEphemerisFolder(const std::string& folder);
