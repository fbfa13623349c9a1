#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "astro/sky/CAstroData.h"
#include "astro/sky/SkyState.h"
#include "core/time/CDateTime.h"

class CDataFile;

// One loaded century: its code (the year code of its first year) and its 100 years, each packed
// until first used.
struct stCenturyYears {
  uint16_t code = 0;
  std::array<std::unique_ptr<CAstroData>, 100> years;
};

// The loaded centuries in ascending order of code, and the lowest and highest code loaded.
// Process-wide; filled at start-up and used from the GUI thread.
struct SkyCenturyIndex {
  std::vector<stCenturyYears> centuries;
  int lowest = 100000;
  int highest = 0;
  std::vector<std::string> damaged;  // the century files that failed their checks, as opened
};

// Size of a century file in bytes.
inline constexpr int kCenturyFileSize = 2 + 100 * 685;

// The process-wide index.
SkyCenturyIndex& SkyCenturies();

// Opens "QFC\5000.qfc" .. "QFC\11900.qfc" through the data-file streams and loads each that
// passes its checks (CenturyIsSound, and the size of a century file), in place of what was
// loaded before; a missing file is skipped. A damaged file on disk gives way to the archive's
// copy; a century with no sound copy is dropped. Damaged files are noted in `damaged` and named
// in one box. True when a century is loaded.
bool LoadSkyCenturies();
// Whether `entry`, as read from a century file, is that of the century `code`: its code, the
// start states' signs (0..11), and in every year events that stay within the year.
bool CenturyIsSound(const stCenturyYears& entry, int code);
// Reads a century code and 100 packed years into `entry`; false when a read came short.
bool ReadCenturyFile(CDataFile& file, stCenturyYears& entry);
// True when the century of year code `yearCode` (8000 + year) is loaded.
bool SkyCenturyLoaded(int yearCode);
// Widens the loaded range by `code`.
void NoteCenturyCode(int code);
// Adds an empty entry at the end of the index.
void AppendCentury();
// Drops the last entry with its years.
void RemoveLastCentury();
// Expands year `index` (0..99; others throw std::invalid_argument) of `entry` when it is packed.
void ExpandCenturyYear(stCenturyYears& entry, int index);
// Expands every packed year of every loaded century.
void ExpandAllCenturyYears();
// The state at `moment` (UT) with the moments where it began and ends (zero when beyond the
// loaded range). The event index, 0 at or before the year's first event; -1 with a zeroed
// state when the year is not loaded, and -1 with the year's start state and zero moments when
// the year holds no events.
int CenturySkyStateAt(const CDateTime& moment, SkyState& state, CDateTime& start, CDateTime& end);
// The moments where the sign (which == 0) or retrograde flag (which != 0) of `body` last
// changed before and next changes after event `eventIndex` of year `yearCode` (-1: the year's
// start state, before its first event); zero where no change lies in the loaded range, both
// zero when the year is not loaded. An index outside -1 and the year's events throws
// std::invalid_argument.
void NextBodyChange(int yearCode, int eventIndex, int body, int which, CDateTime& start,
                    CDateTime& end);
// The moments of NextBodyChange for the state at `moment` (UT): at or before the first event's
// minute those of the start state, which end at the first change; both zero when the year is
// not loaded or holds no events.
void BodyChangesAround(const CDateTime& moment, int body, int which, CDateTime& start,
                       CDateTime& end);
