/*
 * Turns a century's table of sky events into its void-of-course file in three steps: collect the
 * minutes at which the Moon changes sign, find the start of the period before each of them, and
 * lay the packed periods out in fixed year blocks. Minutes are relative to the start of their own
 * year, so an ingress carried into the next year is shifted by the length of the year it leaves.
 * These carried values are worked out in order before the threads start, which lets the years be
 * made independently. The first failing step ends the run with its message.
 */
#include "tools/voidmoongen/VoidMoonGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "astro/sky/CAstroYearClose.h"
#include "astro/sky/CAstroYearOpen.h"
#include "astro/sky/SkyCenturies.h"
#include "astro/aspects/VoidMoonCenturies.h"
#include "astro/aspects/VoidMoonPeriod.h"
#include "astro/aspects/VoidMoonSearch.h"
#include "tools/common/YearWorkers.h"

namespace {

// The first century of the tables, whose first period counts from 1 January.
constexpr int kFirstCentury = 5000;
// How far back the ingress before a century's first one is looked for, minutes (a sign lasts
// at most about 2.7 days).
constexpr int64_t kSearchLimit = 4 * 1440;

// The difference comes in fractional days, so it is rounded to whole minutes: 365 days give
// 525600.
int64_t MinutesOfYear(int yearCode) {
  return std::llround(YearStartOfCode(yearCode + 1).DaysSince(YearStartOfCode(yearCode)) * 1440.0);
}

// Writes the low byte first: 10000 (0x2710) in two bytes is 0x10, 0x27. The caller makes sure the
// bytes are there.
void PutWord(std::vector<uint8_t>& bytes, size_t offset, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) {
    bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
  }
}

}  // namespace

bool ReadMoonIngresses(int code, const std::vector<uint8_t>& qfc, CenturyIngresses& ingresses,
                       std::string& error) {
  if (qfc.size() < static_cast<size_t>(kCenturyFileSize)) {
    error = "century file of " + std::to_string(code) + " is short";
    return false;
  }
  stCenturyYears century;
  century.code = static_cast<uint16_t>(code);
  int sign = 0;
  // The minute before the century starts gives the sign to compare the first year's start with.
  if (!VoidMoonSearch(YearStartOfCode(code)).MoonSign(-1, sign)) {
    error = "no Moon on the ephemeris before " + std::to_string(code);
    return false;
  }
  for (int y = 0; y < 100; ++y) {
    auto packed = std::make_unique<CAstroYearClose>();
    std::memcpy(packed->Data(), qfc.data() + 2 + CAstroYearClose::kSize * y,
                CAstroYearClose::kSize);
    century.years[y] = std::move(packed);
    ExpandCenturyYear(century, y);
    // The cast relies on ExpandCenturyYear having put the open form in place of the packed one.
    const CAstroYearOpen::Body& table = static_cast<CAstroYearOpen&>(*century.years[y]).Table();
    std::vector<int64_t>& minutes = ingresses[y];
    minutes.clear();
    // The sign still holds the end of the year before, so a difference means the change fell on
    // the year boundary.
    if (table.start.Sign(1) != sign) {
      minutes.push_back(0);
    }
    sign = table.start.Sign(1);
    for (int i = 0; i < table.count; ++i) {
      const int next = table.events[i].state.Sign(1);
      // Events that leave the Moon's sign as it was are passed over.
      if (next != sign) {
        minutes.push_back(table.events[i].minute);
        sign = next;
      }
    }
    // Frees the expanded year, so only one is held at a time.
    century.years[y].reset();
  }
  return true;
}

bool PackVoidPeriod(const CDateTime& start, int64_t length, uint32_t& period, std::string& error) {
  if (length < 0 || length > VoidMoonPeriod::kMaxLength) {
    error = "a period of " + std::to_string(length) + " minutes from " + start.FormatWithCommaA() +
            ", more than 4095";
    return false;
  }
  int code = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  start.GetCode(code, month, day, hour, minute, second);
  // The start is kept as a minute of the day, without seconds: 13:45 becomes 825.
  period = VoidMoonPeriod{month, day, hour * 60 + minute, static_cast<int>(length)}.Pack();
  return true;
}

bool GenerateYearPeriods(int yearCode, int64_t previous, const std::vector<int64_t>& ingresses,
                         std::vector<uint32_t>& periods, std::string& error) {
  periods.clear();
  const VoidMoonSearch search(YearStartOfCode(yearCode));
  for (const int64_t ingress : ingresses) {
    int64_t start = 0;
    if (!search.PeriodStart(previous, ingress, start)) {
      error = "year code " + std::to_string(yearCode) + ": the ephemeris failed before minute " +
              std::to_string(ingress);
      return false;
    }
    // Moved on before the length check, so an ingress whose period is left out still bounds the
    // next one.
    previous = ingress;
    const int64_t length = ingress - start;
    if (length == 0) {
      continue;
    }
    uint32_t period = 0;
    if (!PackVoidPeriod(search.MomentAt(start), length, period, error)) {
      error = "year code " + std::to_string(yearCode) + ": " + error;
      return false;
    }
    periods.push_back(period);
  }
  // Checked after the loop so that the message can give the full count.
  if (periods.size() > static_cast<size_t>(kVoidMoonMaxPeriods)) {
    error = "year code " + std::to_string(yearCode) + ": " + std::to_string(periods.size()) +
            " periods, more than 163";
    return false;
  }
  return true;
}

bool GenerateCenturyPeriods(int code, const CenturyIngresses& ingresses, int years,
                            std::vector<std::vector<uint32_t>>& periods, std::string& error,
                            int threads, const std::function<void()>& setUpThread) {
  years = std::clamp(years, 0, 100);
  // The ingress before the first one of each year, in minutes of that year.
  std::vector<int64_t> previous(static_cast<size_t>(years), 0);
  // For the first century previous[0] stays 0, which is 1 January.
  if (code != kFirstCentury && years > 0) {
    if (ingresses[0].empty()) {
      error = "century " + std::to_string(code) + ": no ingress in its first year";
      return false;
    }
    const VoidMoonSearch search(YearStartOfCode(code));
    // The search begins one minute early so that it does not return the first ingress itself.
    if (!search.IngressBefore(ingresses[0].front() - 1, kSearchLimit, previous[0])) {
      error = "century " + std::to_string(code) + ": no ingress before the first one";
      return false;
    }
  }
  for (int y = 1; y < years; ++y) {
    // An ingress at minute 524000 of a 525600-minute year becomes -1600 in the next. A year
    // without ingresses hands on the value it was given, shifted again.
    const int64_t last = ingresses[y - 1].empty() ? previous[y - 1] : ingresses[y - 1].back();
    previous[y] = last - MinutesOfYear(code + y - 1);
  }
  periods.assign(static_cast<size_t>(years), {});
  std::vector<std::string> errors(static_cast<size_t>(years));
  // One char for each year, because elements of a vector<bool> share memory and could not be
  // written from several threads.
  std::vector<char> failed(static_cast<size_t>(years), 0);
  RunOnYearWorkers(years, threads, setUpThread, [&](int first, int end) {
    // As a run through the years in order, a later block first makes the year before it.
    if (first > 0) {
      // The result and message are dropped: that year belongs to another block, which records its
      // own failure.
      std::vector<uint32_t> before;
      std::string ignored;
      GenerateYearPeriods(code + first - 1, previous[first - 1], ingresses[first - 1], before,
                          ignored);
    }
    for (int y = first; y < end; ++y) {
      failed[y] = !GenerateYearPeriods(code + y, previous[y], ingresses[y], periods[y], errors[y]);
    }
  });
  // Read in year order, so the message does not depend on which thread finished first.
  for (int y = 0; y < years; ++y) {
    if (failed[y]) {
      error = errors[y];
      return false;
    }
  }
  return true;
}

bool GenerateVoidMoonFile(int code, const std::vector<uint8_t>& qfc, std::vector<uint8_t>& bytes,
                          std::string& error, int threads,
                          const std::function<void()>& setUpThread) {
  CenturyIngresses ingresses;
  std::vector<std::vector<uint32_t>> periods;
  if (!ReadMoonIngresses(code, qfc, ingresses, error) ||
      !GenerateCenturyPeriods(code, ingresses, 100, periods, error, threads, setUpThread)) {
    return false;
  }
  // Slots past a year's count keep the zero set here.
  bytes.assign(kVoidMoonFileSize, 0);
  PutWord(bytes, 0, static_cast<uint32_t>(code), 2);
  for (int y = 0; y < 100; ++y) {
    // A year block is 4 bytes of code and count plus 163 periods of 4 bytes, 656 in all, so year 3
    // starts at 4 + 3 * 656 = 1972. GenerateYearPeriods refuses more than 163, which keeps a year
    // inside its block.
    const size_t offset = 4 + static_cast<size_t>(kVoidMoonYearSize) * y;
    PutWord(bytes, offset, static_cast<uint32_t>(code + y), 2);
    PutWord(bytes, offset + 2, static_cast<uint32_t>(periods[y].size()), 2);
    for (size_t j = 0; j < periods[y].size(); ++j) {
      PutWord(bytes, offset + 4 + 4 * j, periods[y][j], 4);
    }
  }
  return true;
}
