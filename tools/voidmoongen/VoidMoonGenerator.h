#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/time/CDateTime.h"

// Minutes of the Moon's ingresses in each year of a century, counted from 1 January 00:00 UT of
// the year.
using CenturyIngresses = std::array<std::vector<int64_t>, 100>;

// The Moon's ingresses of the century file `qfc` (68502 bytes) of century `code`: each change
// of the Moon's sign among a year's events, and a change at 1 January 00:00 itself (the sign of
// the year's start state differs from the sign at the end of the year before; for the first
// year that sign comes from the ephemeris). False with a message when the file is short or the
// ephemeris fails.
bool ReadMoonIngresses(int code, const std::vector<uint8_t>& qfc, CenturyIngresses& ingresses,
                       std::string& error);
// The packed period that starts at `start` (UT) and lasts `length` minutes; false with a message
// when the length exceeds 4095.
bool PackVoidPeriod(const CDateTime& start, int64_t length, uint32_t& period, std::string& error);
// The packed periods of year `yearCode` whose ingresses (minutes of the year, ascending) are
// `ingresses`; `previous` is the ingress before the first, in minutes of the same year (zero or
// negative). A period ends at its ingress and starts at the last minute before it at which
// MoonExactAspectNow holds, or at the ingress before when that minute lies before it; periods
// of length 0 are left out. False with a message when a length exceeds 4095 minutes, more than
// 163 periods remain, or the ephemeris fails.
bool GenerateYearPeriods(int yearCode, int64_t previous, const std::vector<int64_t>& ingresses,
                         std::vector<uint32_t>& periods, std::string& error);
// The packed periods of the first `years` years (1 .. 100) of century `code` from its Moon
// ingresses, made on up to `threads` threads (bounded by the cores), each of which first calls
// `setUpThread` (when set) to set up its own ephemeris library; the calling thread's library is
// expected set up. The ingress before a century's first one is found on the ephemeris, so each
// century stands alone; only century 5000 counts its first period from 1 January. False with
// the message of the first year that fails.
bool GenerateCenturyPeriods(int code, const CenturyIngresses& ingresses, int years,
                            std::vector<std::vector<uint32_t>>& periods, std::string& error,
                            int threads = 1, const std::function<void()>& setUpThread = {});
// The 65604 bytes of the void-of-course file of century `code` (a multiple of 100) from its
// century file `qfc`, the years made as GenerateCenturyPeriods makes them.
bool GenerateVoidMoonFile(int code, const std::vector<uint8_t>& qfc, std::vector<uint8_t>& bytes,
                          std::string& error, int threads = 1,
                          const std::function<void()>& setUpThread = {});
