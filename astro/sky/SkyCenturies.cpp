#include "astro/sky/SkyCenturies.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "astro/sky/CAstroYearClose.h"
#include "astro/sky/CAstroYearOpen.h"
#include "astro/sky/CenturyTablesLoad.h"
#include "astro/ephemeris/CDataFile.h"
#include "astro/ephemeris/DamagedDataFiles.h"
#include "astro/ephemeris/DamagedDataFile.h"
#include "core/RunInBlocks.h"

namespace {

// The entry with `code`, or -1.
int FindCentury(int code) {
  const std::vector<stCenturyYears>& centuries = SkyCenturies().centuries;
  size_t low = 0;
  size_t high = centuries.size();
  while (low < high) {
    const size_t middle = (low + high) / 2;
    if (centuries[middle].code < code) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low < centuries.size() && centuries[low].code == code) {
    return static_cast<int>(low);
  }
  // An index out of order is still searched whole.
  for (size_t i = 0; i < centuries.size(); ++i) {
    if (centuries[i].code == code) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Year `index` of entry `entry`, expanded; null when the slot is empty.
const CAstroYearOpen* OpenYear(size_t entry, int index) {
  stCenturyYears& century = SkyCenturies().centuries[entry];
  ExpandCenturyYear(century, index);
  const CAstroData* year = century.years[index].get();
  return year != nullptr && year->IsOpen() ? static_cast<const CAstroYearOpen*>(year) : nullptr;
}

// The year before (step -1) or after (step +1) year `index` of entry `entry` in the same or the
// adjacent century; null when not loaded.
const CAstroYearOpen* AdjacentYear(size_t entry, int index, int step) {
  const std::vector<stCenturyYears>& centuries = SkyCenturies().centuries;
  const int target = index + step;
  if (target >= 0 && target < 100) {
    return OpenYear(entry, target);
  }
  const int code = centuries[entry].code;
  if (step < 0 && entry > 0 && centuries[entry - 1].code == code - 100) {
    return OpenYear(entry - 1, 99);
  }
  if (step > 0 && entry + 1 < centuries.size() && centuries[entry + 1].code == code + 100) {
    return OpenYear(entry + 1, 0);
  }
  return nullptr;
}

int BodyValue(const SkyState& state, int body, int which) {
  return which == 0 ? state.Sign(body) : (state.IsRetrograde(body) ? 1 : 0);
}

// True when `year` follows `previous` and both hold events: only then does the difference
// between the state `previous` ends in and `year`'s start state count as a change.
bool Adjoins(const CAstroYearOpen* previous, const CAstroYearOpen& year) {
  return previous != nullptr && previous->EventCount() > 0 && year.EventCount() > 0;
}

// The state after the last event of a year with events.
const SkyState& EndState(const CAstroYearOpen& year) {
  return year.StateAfter(year.EventCount() - 1);
}

// True when the sky changes at the first minute of `year`: a change in the last minute of the
// year before shows only in `year`'s start state, and neither year holds it as an event.
bool ChangesAtYearStart(const CAstroYearOpen* previous, const CAstroYearOpen& year) {
  return Adjoins(previous, year) && !EndState(*previous).Equals(year.Table().start);
}

}  // namespace

SkyCenturyIndex& SkyCenturies() {
  WaitForSkyCenturies();
  static SkyCenturyIndex index;
  return index;
}

bool SkyCenturyLoaded(int yearCode) {
  return yearCode >= 0 && FindCentury(yearCode - yearCode % 100) >= 0;
}

void NoteCenturyCode(int code) {
  SkyCenturyIndex& index = SkyCenturies();
  if (code < index.lowest) {
    index.lowest = code;
  }
  if (code > index.highest) {
    index.highest = code;
  }
}

void AppendCentury() {
  std::vector<stCenturyYears>& centuries = SkyCenturies().centuries;
  centuries.emplace_back();
}

void RemoveLastCentury() {
  std::vector<stCenturyYears>& centuries = SkyCenturies().centuries;
  if (!centuries.empty()) {
    centuries.pop_back();
  }
  if (centuries.empty()) {
    centuries.shrink_to_fit();
  }
}

bool ReadCenturyFile(CDataFile& file, stCenturyYears& entry) {
  uint8_t code[2] = {};
  if (file.Read(code, 2) != 2) {
    return false;
  }
  entry.code = static_cast<uint16_t>(code[0] | (code[1] << 8));
  for (std::unique_ptr<CAstroData>& slot : entry.years) {
    if (slot == nullptr || slot->IsOpen()) {
      slot = std::make_unique<CAstroYearClose>();
    }
    if (file.Read(slot->Data(), CAstroYearClose::kSize) != CAstroYearClose::kSize) {
      return false;
    }
  }
  return true;
}

bool CenturyIsSound(const stCenturyYears& entry, int code) {
  if (entry.code != code) {
    return false;
  }
  // The longest year in minutes.
  constexpr uint32_t kYearMinutes = 366 * 24 * 60;
  for (const std::unique_ptr<CAstroData>& year : entry.years) {
    if (year == nullptr || year->IsOpen()) {
      continue;
    }
    const SkyState start = static_cast<const CAstroYearClose&>(*year).StartState();
    for (int body = 0; body < SkyState::kBodies; ++body) {
      if (start.Sign(body) > 11) {
        return false;
      }
    }
    uint32_t total = 0;
    for (int i = 0; i < year->EventCount(); ++i) {
      int minutes = 0;
      int body = 0;
      int kind = 0;
      year->ReadEvent(i, minutes, body, kind);
      if (minutes == 0 && body == 0 && kind == 0) {
        break;
      }
      total += static_cast<uint32_t>(minutes);
      if (total >= kYearMinutes) {
        return false;
      }
    }
  }
  return true;
}

namespace {

// The century files "QFC\5000.qfc" .. "QFC\11900.qfc", by the hundreds of their codes.
constexpr int kFirstCentury = 50;
constexpr int kLastCentury = 119;
// The threads that read them, each a block of files in turn (fewer on fewer cores): the first
// chart of the start waits for all of them.
constexpr int kReadingThreads = 4;

std::string CenturyPath(int hundreds) {
  char path[32];
  std::snprintf(path, sizeof path, "QFC\\%02d00.qfc", hundreds);
  return path;
}

// Reads the open century file into `entry`; false when it fails its checks.
bool ReadSoundCentury(CDataFile& file, stCenturyYears& entry, int code) {
  return file.GetSize() == static_cast<uint64_t>(kCenturyFileSize) &&
         ReadCenturyFile(file, entry) && CenturyIsSound(entry, code);
}

// What the reading of one century file found.
struct CenturyRead {
  bool damaged = false;                 // the first copy opened failed its checks
  std::optional<stCenturyYears> entry;  // the century from a sound copy
};

// Reads the century file of `hundreds`; it touches nothing shared but the files, so that
// centuries are read side by side.
CenturyRead ReadCentury(int hundreds) {
  const std::string path = CenturyPath(hundreds);
  CenturyRead read;
  CDataFile file;
  file.SetReadOnce(true);
  if (!file.Open(path)) {
    // An entry that the archive holds but that cannot be read is damaged, not missing.
    read.damaged = file.FoundDamaged();
    return read;
  }
  stCenturyYears entry;
  bool sound = ReadSoundCentury(file, entry, hundreds * 100);
  if (!sound) {
    read.damaged = true;
    // A damaged file beside the program gives way to the shipped copy.
    sound = !file.IsFromArchive() && file.OpenShipped(path) &&
            ReadSoundCentury(file, entry, hundreds * 100);
  }
  if (sound) {
    read.entry = std::move(entry);
  }
  return read;
}

}  // namespace

bool LoadSkyCenturies() {
  std::vector<CenturyRead> reads = MapInBlocks<CenturyRead>(
      kLastCentury - kFirstCentury + 1, kReadingThreads,
      [](int i) { return ReadMarkingDamaged([i] { return ReadCentury(kFirstCentury + i); }); });
  // A load replaces what an earlier one left; the centuries join in the order of their files.
  SkyCenturies() = SkyCenturyIndex{};
  std::vector<std::string>& damaged = SkyCenturies().damaged;
  for (int n = kFirstCentury; n <= kLastCentury; ++n) {
    CenturyRead& read = reads[static_cast<size_t>(n - kFirstCentury)];
    if (read.damaged) {
      damaged.push_back(CenturyPath(n));
    }
    if (read.entry) {
      AppendCentury();
      SkyCenturies().centuries.back() = std::move(*read.entry);
      NoteCenturyCode(n * 100);
    }
  }
  if (!damaged.empty()) {
    ShowDamagedDataFiles(damaged);
  }
  return !SkyCenturies().centuries.empty();
}

void ExpandCenturyYear(stCenturyYears& entry, int index) {
  if (index < 0 || index >= 100) {
    throw std::invalid_argument("ExpandCenturyYear: year index out of range");
  }
  CAstroData* year = entry.years[index].get();
  if (year == nullptr || year->IsOpen()) {
    return;
  }
  auto open = std::make_unique<CAstroYearOpen>(entry.code + index);
  CAstroYearOpen::Body& table = open->Table();
  const SkyState start = static_cast<CAstroYearClose*>(year)->StartState();
  table.start = start;
  SkyState running = start;
  uint32_t total = 0;
  const int capacity = year->EventCount();
  int count = 0;
  for (; count < capacity; ++count) {
    int minutes = 0;
    int body = 0;
    int kind = 0;
    year->ReadEvent(count, minutes, body, kind);
    if (minutes == 0 && body == 0 && kind == 0) {
      break;
    }
    // A body field of 14 or 15 names no body: the event changes no sign or flag.
    if (body < SkyState::kBodies) {
      running.ApplyEvent(body, kind);
    }
    total += static_cast<uint32_t>(minutes);
    table.events[count] = {total, running};
  }
  table.count = static_cast<uint16_t>(count);
  entry.years[index] = std::move(open);
}

void ExpandAllCenturyYears() {
  for (stCenturyYears& century : SkyCenturies().centuries) {
    for (int index = 0; index < 100; ++index) {
      ExpandCenturyYear(century, index);
    }
  }
}

namespace {

// The loaded year of `moment` (UT) with its entry, its index in the century and the minute of
// `moment` from the year's start; null when the year is not loaded.
const CAstroYearOpen* YearOfMoment(const CDateTime& moment, int& entry, int& yearIndex,
                                   int64_t& minute) {
  const SkyCenturyIndex& index = SkyCenturies();
  int code = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minuteOfHour = 0;
  int second = 0;
  moment.GetCode(code, month, day, hour, minuteOfHour, second);
  const int century = code - code % 100;
  yearIndex = code % 100;
  if (index.centuries.empty() || century < index.lowest || century > index.highest) {
    return nullptr;
  }
  entry = FindCentury(century);
  if (entry < 0) {
    return nullptr;
  }
  const CAstroYearOpen* year = OpenYear(static_cast<size_t>(entry), yearIndex);
  if (year == nullptr) {
    return nullptr;
  }
  const int64_t seconds = std::llround(moment.DaysSince(year->Table().yearStart) * 86400.0);
  minute = seconds >= 0 ? seconds / 60 : -((59 - seconds) / 60);
  return year;
}

}  // namespace

int CenturySkyStateAt(const CDateTime& moment, SkyState& state, CDateTime& start, CDateTime& end) {
  state = SkyState{};
  int entry = -1;
  int yearIndex = 0;
  int64_t m = 0;
  const CAstroYearOpen* year = YearOfMoment(moment, entry, yearIndex, m);
  if (year == nullptr) {
    return -1;
  }
  const CAstroYearOpen::Body& table = year->Table();
  const int count = table.count;
  if (count == 0) {
    state = table.start;
    start = CDateTime(0);
    end = CDateTime(0);
    return -1;
  }
  if (m <= static_cast<int64_t>(table.events[0].minute)) {
    state = table.start;
    end = year->EventMoment(0);
    const CAstroYearOpen* previous = AdjacentYear(static_cast<size_t>(entry), yearIndex, -1);
    if (ChangesAtYearStart(previous, *year)) {
      start = table.yearStart;
    } else {
      start = previous != nullptr && previous->EventCount() > 0
                  ? previous->EventMoment(previous->EventCount() - 1)
                  : CDateTime(0);
    }
    return 0;
  }
  if (m >= static_cast<int64_t>(table.events[count - 1].minute)) {
    state = table.events[count - 1].state;
    start = year->EventMoment(count - 1);
    const CAstroYearOpen* next = AdjacentYear(static_cast<size_t>(entry), yearIndex, 1);
    if (next != nullptr && ChangesAtYearStart(year, *next)) {
      end = next->Table().yearStart;
    } else {
      end = next != nullptr && next->EventCount() > 0 ? next->EventMoment(0) : CDateTime(0);
    }
    return count - 1;
  }
  int low = 0;
  int high = count - 1;
  while (high - low > 1) {
    const int middle = (low + high) / 2;
    if (static_cast<int64_t>(table.events[middle].minute) <= m) {
      low = middle;
    } else {
      high = middle;
    }
  }
  state = table.events[low].state;
  start = year->EventMoment(low);
  end = year->EventMoment(low + 1);
  return low;
}

namespace {

// The first moment after event `eventIndex` of `year` (year `yearIndex` of entry `entry`) where
// the value of `body` differs from `value`; zero when none lies in the loaded range. A year's
// start state counts as a change at its first minute when the year before it holds events.
CDateTime NextValueChange(size_t entry, int yearIndex, const CAstroYearOpen* year, int eventIndex,
                          int body, int which, int value) {
  const std::vector<stCenturyYears>& centuries = SkyCenturies().centuries;
  for (size_t e = entry; e < centuries.size(); ++e) {
    for (int y = e == entry ? yearIndex : 0; y < 100; ++y) {
      const CAstroYearOpen* open = OpenYear(e, y);
      if (open == nullptr) {
        continue;
      }
      const CAstroYearOpen::Body& table = open->Table();
      if (open != year && Adjoins(AdjacentYear(e, y, -1), *open) &&
          BodyValue(table.start, body, which) != value) {
        return table.yearStart;
      }
      const int first = open == year ? eventIndex + 1 : 0;
      for (int i = first; i < table.count; ++i) {
        if (BodyValue(table.events[i].state, body, which) != value) {
          return open->EventMoment(i);
        }
      }
    }
  }
  return CDateTime(0);
}

// The moment the value of `body` last became `value` at or before event `eventIndex` of
// `year`: the event (or year start) after the latest state that differs; zero when none does.
CDateTime LastValueChange(size_t entry, int yearIndex, const CAstroYearOpen* year, int eventIndex,
                          int body, int which, int value) {
  CDateTime later = eventIndex == -1 ? year->Table().yearStart : year->EventMoment(eventIndex);
  for (int e = static_cast<int>(entry); e >= 0; --e) {
    for (int y = e == static_cast<int>(entry) ? yearIndex : 99; y >= 0; --y) {
      const CAstroYearOpen* open = OpenYear(static_cast<size_t>(e), y);
      if (open == nullptr) {
        continue;
      }
      const CAstroYearOpen::Body& table = open->Table();
      const int last = open == year ? eventIndex - 1 : table.count - 1;
      for (int i = last; i >= 0; --i) {
        if (BodyValue(table.events[i].state, body, which) != value) {
          return later;
        }
        later = open->EventMoment(i);
      }
      if (Adjoins(AdjacentYear(static_cast<size_t>(e), y, -1), *open)) {
        if (BodyValue(table.start, body, which) != value) {
          return later;
        }
        later = table.yearStart;
      }
    }
  }
  return CDateTime(0);
}

}  // namespace

void NextBodyChange(int yearCode, int eventIndex, int body, int which, CDateTime& start,
                    CDateTime& end) {
  start = CDateTime(0);
  end = CDateTime(0);
  const int century = yearCode - yearCode % 100;
  const int yearIndex = yearCode % 100;
  const int entry = FindCentury(century);
  if (entry < 0 || yearIndex < 0) {
    return;
  }
  const CAstroYearOpen* year = OpenYear(static_cast<size_t>(entry), yearIndex);
  if (year == nullptr) {
    return;
  }
  // Before the first event the year's start state holds.
  const int value = BodyValue(eventIndex == -1 ? year->Table().start : year->StateAfter(eventIndex),
                              body, which);
  end = NextValueChange(static_cast<size_t>(entry), yearIndex, year, eventIndex, body, which,
                        value);
  start = LastValueChange(static_cast<size_t>(entry), yearIndex, year, eventIndex, body, which,
                          value);
}

void BodyChangesAround(const CDateTime& moment, int body, int which, CDateTime& start,
                       CDateTime& end) {
  start = CDateTime(0);
  end = CDateTime(0);
  int entry = -1;
  int yearIndex = 0;
  int64_t minute = 0;
  const CAstroYearOpen* year = YearOfMoment(moment, entry, yearIndex, minute);
  if (year == nullptr || year->EventCount() == 0) {
    return;
  }
  const CAstroYearOpen::Body& table = year->Table();
  int eventIndex = -1;  // at or before the first event's minute: the start state
  if (minute > static_cast<int64_t>(table.events[0].minute)) {
    SkyState state;
    CDateTime from(0);
    CDateTime to(0);
    eventIndex = CenturySkyStateAt(moment, state, from, to);
  }
  NextBodyChange(SkyCenturies().centuries[static_cast<size_t>(entry)].code + yearIndex,
                 eventIndex, body, which, start, end);
}
