/*
 * Computes a century of sign and direction changes and packs it into the bytes of a century file.
 * GenerateCenturyFile has GenerateYears spread the years over worker threads, where
 * GenerateYearEvents samples one body after another, narrows each difference to a minute and sorts
 * the result. Packing then runs on the calling thread, year by year, with gaps between events in
 * place of absolute minutes. The ephemeris library must be set up on a thread before that thread
 * computes anything.
 */
#include "tools/centurygen/CenturyGenerator.h"

#include <swephexp.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "astro/sky/CAstroYearOpen.h"
#include "astro/ephemeris/EphemerisFiles.h"
#include "astro/sky/SkyCenturies.h"
#include "astro/ephemeris/SkyComputation.h"
#include "tools/common/YearWorkers.h"

namespace {

// Minutes between samples of each body, below its shortest sign or direction period.
constexpr uint32_t kStepMinutes[SkyState::kBodies] = {
    1440, 120, 240, 480, 720, 1440, 1440, 1440, 1440, 1440, 30, 1440, 1440, 1440,
};

// Sign and flag of one body at `minute` of the year, as ComputeSkyStateAt shows them.
class BodySampler {
 public:
  BodySampler(const CDateTime& yearStart, int body) : yearStart_(yearStart), body_(body) {}
  SkyState At(uint32_t minute) const {
    const CDateTime moment = AddDaysToDateTime(yearStart_, minute / 1440.0);
    int sign = 0;
    bool retrograde = false;
    ComputeSkyBody(body_, MinuteToJulianDay(moment), sign, retrograde);
    // Only the fields of this one body are filled in, so samples must be compared with SameBody
    // and not as whole states.
    SkyState state;
    state.SetSign(body_, sign);
    state.SetRetrograde(body_, retrograde);
    return state;
  }

 private:
  CDateTime yearStart_;
  int body_;
};

bool SameBody(const SkyState& a, const SkyState& b, int body) {
  return a.Sign(body) == b.Sign(body) && a.IsRetrograde(body) == b.IsRetrograde(body);
}

}  // namespace

// The sign steps come before the change of direction: from sign 2 retrograde to sign 1 direct
// gives kinds 2 and 3. Without a difference nothing is added.
void AppendBodyEvents(int body, uint32_t minute, const SkyState& before, const SkyState& after,
                      std::vector<CenturyEvent>& events) {
  // Adding 12 keeps the remainder from going negative: 11 to 0 gives 1, one step ahead, and 0 to
  // 11 gives 11, one step back. Half a circle, 6, counts as ahead.
  const int forward = (after.Sign(body) - before.Sign(body) + 12) % 12;
  if (forward != 0) {
    const bool ahead = forward <= 6;
    const int steps = ahead ? forward : 12 - forward;
    for (int i = 0; i < steps; ++i) {
      events.push_back({minute, body, ahead ? 1 : 2});
    }
  }
  if (before.IsRetrograde(body) != after.IsRetrograde(body)) {
    events.push_back({minute, body, after.IsRetrograde(body) ? 0 : 3});
  }
}

void GenerateYearEvents(int yearCode, SkyState& start, std::vector<CenturyEvent>& events) {
  events.clear();
  const CDateTime yearStart = YearStartOfCode(yearCode);
  const CDateTime nextStart = YearStartOfCode(yearCode + 1);
  // The difference in days is a floating-point number, so it is rounded to whole minutes: 366 days
  // are 527040.
  const uint32_t minutes =
      static_cast<uint32_t>(std::llround(nextStart.DaysSince(yearStart) * 1440.0));
  start = SkyState{};
  ComputeSkyStateAt(start, yearStart);
  start.bytes[9] = 0xCC;
  for (int body = 0; body < SkyState::kBodies; ++body) {
    const BodySampler sampler(yearStart, body);
    SkyState current = sampler.At(0);
    uint32_t at = 0;
    // The last minute sampled is the last one of this year. A change first seen at the next 1
    // January 00:00 belongs to the start state of the next year.
    while (at < minutes - 1) {
      const uint32_t next = std::min(at + kStepMinutes[body], minutes - 1);
      SkyState ahead = sampler.At(next);
      // Each change between `at` and `next` is refined to its first minute.
      while (!SameBody(ahead, current, body)) {
        uint32_t low = at;
        uint32_t high = next;
        // Holds the sample at `high`. It starts as the one at the end of the step, because `high`
        // may never move.
        SkyState changed = ahead;
        // The body is as in `current` at `low` and differs at `high`, and each halving keeps that,
        // so `high` ends as the first changed minute. A step of 120 minutes takes at most 7
        // probes, one of 1440 at most 11.
        while (high - low > 1) {
          const uint32_t middle = low + (high - low) / 2;
          const SkyState probe = sampler.At(middle);
          if (SameBody(probe, current, body)) {
            low = middle;
          } else {
            high = middle;
            changed = probe;
          }
        }
        AppendBodyEvents(body, high, current, changed, events);
        // The search goes on from the change just found, so several changes within one step come
        // out in turn until the end of the step is reached.
        current = changed;
        at = high;
      }
      at = next;
    }
  }
  // Events were collected body by body, so they need sorting by time. The sort must be stable:
  // several events of one body in one minute, such as a sign step and a turn, compare equal and
  // have to keep their order.
  std::stable_sort(events.begin(), events.end(), [](const CenturyEvent& a, const CenturyEvent& b) {
    return a.minute != b.minute ? a.minute < b.minute : a.body < b.body;
  });
}

bool PackYearEvents(int yearCode, const SkyState& start, const std::vector<CenturyEvent>& events,
                    CAstroYearClose& year, std::string& error) {
  ClearPackedYear(year.Data());
  year.SetStartState(start);
  if (events.size() > CAstroYearClose::kSlots) {
    // Index 300 is the first event that no longer fits, and its body is the one named.
    error = "year code " + std::to_string(yearCode) + ": " + std::to_string(events.size()) +
            " events, more than 300 (body " + std::to_string(events[300].body) + ")";
    return false;
  }
  uint32_t previous = 0;
  for (size_t i = 0; i < events.size(); ++i) {
    // The first gap counts from minute 0. Events at minutes 4095 and 8191 have gaps of 4095, which
    // fits, and 4096, which does not.
    const uint32_t gap = events[i].minute - previous;
    if (gap > CAstroYearClose::kMaxMinutes) {
      error = "year code " + std::to_string(yearCode) + ": body " + std::to_string(events[i].body) +
              " follows a gap of " + std::to_string(gap) + " minutes, more than 4095";
      return false;
    }
    year.WriteEvent(static_cast<int>(i), static_cast<int>(gap), events[i].body, events[i].kind);
    previous = events[i].minute;
  }
  return true;
}

std::vector<GeneratedYear> GenerateYears(int firstCode, int count, int threads,
                                         const std::function<void()>& setUpThread) {
  // The vector gets its full size before the threads start, and each block writes only its own
  // elements, so no lock is needed. A negative count becomes an empty result.
  std::vector<GeneratedYear> years(static_cast<size_t>(std::max(count, 0)));
  RunOnYearWorkers(count, threads, setUpThread, [&](int first, int end) {
    // The library's results depend slightly on what it computed before (a minute of a station
    // at the edge of an ephemeris file), so a block that starts later first makes the year
    // before it, as a run through the years in order has.
    if (first > 0) {
      // This year only brings the library into the right state; its events are thrown away.
      GeneratedYear before;
      GenerateYearEvents(firstCode + first - 1, before.start, before.events);
    }
    for (int y = first; y < end; ++y) {
      GenerateYearEvents(firstCode + y, years[y].start, years[y].events);
    }
  });
  return years;
}

bool GenerateCenturyFile(int code, std::vector<uint8_t>& bytes, std::string& error, int threads,
                         const std::function<void()>& setUpThread) {
  constexpr int kYears = 100;
  const std::vector<GeneratedYear> years = GenerateYears(code, kYears, threads, setUpThread);
  bytes.assign(kCenturyFileSize, 0);
  // The code is stored low byte first: 10000 is 0x2710, so the file begins with 0x10, 0x27.
  bytes[0] = static_cast<uint8_t>(code & 0xFF);
  bytes[1] = static_cast<uint8_t>((code >> 8) & 0xFF);
  for (int y = 0; y < kYears; ++y) {
    CAstroYearClose year;
    // On failure the years before this one are already copied into `bytes`, so the caller must not
    // use them after false.
    if (!PackYearEvents(code + y, years[y].start, years[y].events, year, error)) {
      return false;
    }
    std::memcpy(bytes.data() + 2 + CAstroYearClose::kSize * y, year.Data(), CAstroYearClose::kSize);
  }
  return true;
}

void UseEphemerisFolder(const std::string& folder) {
  SetUpEphemerisFiles();
  swe_set_ephe_path(folder.c_str());
}
