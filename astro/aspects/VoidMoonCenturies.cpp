#include "astro/aspects/VoidMoonCenturies.h"

#include <algorithm>
#include <cstdio>

#include "astro/ephemeris/CDataFile.h"
#include "astro/aspects/VoidMoonPeriod.h"
#include "astro/sky/CenturyTablesLoad.h"

namespace {

uint16_t Word(const VoidMoonBlock& block, size_t offset) {
  return static_cast<uint16_t>(block[offset] | block[offset + 1] << 8);
}

}  // namespace

int VoidMoonCenturies::Code(int century) const { return Word(*blocks[century], 0); }

int VoidMoonCenturies::PeriodCount(int century, int year) const {
  const int count = Word(*blocks[century], 6 + kVoidMoonYearSize * static_cast<size_t>(year));
  return std::min(count, kVoidMoonMaxPeriods);
}

uint32_t VoidMoonCenturies::Period(int century, int year, int period) const {
  const VoidMoonBlock& block = *blocks[century];
  const size_t offset = 8 + kVoidMoonYearSize * static_cast<size_t>(year) + 4 * period;
  return static_cast<uint32_t>(block[offset]) | static_cast<uint32_t>(block[offset + 1]) << 8 |
         static_cast<uint32_t>(block[offset + 2]) << 16 |
         static_cast<uint32_t>(block[offset + 3]) << 24;
}

int VoidMoonCenturies::FindCentury(int code) const {
  for (int i = 0; i < Count(); ++i) {
    if (Code(i) == code) {
      return i;
    }
  }
  return -1;
}

VoidMoonCenturies& LoadedVoidMoonCenturies() {
  WaitForVoidMoonCenturies();
  static VoidMoonCenturies tables;
  return tables;
}

int LoadVoidMoonCenturies() {
  VoidMoonCenturies& tables = LoadedVoidMoonCenturies();
  tables = VoidMoonCenturies{};
  for (int n = 50; n <= 119; ++n) {
    char path[32];
    std::snprintf(path, sizeof path, "MDC\\%02d00.mdc", n);
    CDataFile file;
    file.SetReadOnce(true);
    if (!file.Open(path)) {
      continue;
    }
    auto block = std::make_unique_for_overwrite<VoidMoonBlock>();
    if (file.Read(block->data(), block->size()) != block->size()) {
      continue;
    }
    tables.blocks.push_back(std::move(block));
    const int code = tables.Code(tables.Count() - 1);
    tables.lowest = std::min(tables.lowest, code);
    tables.highest = std::max(tables.highest, code);
  }
  BuildVoidMoonMonthIndex();
  return tables.Count();
}

void BuildVoidMoonMonthIndex() {
  VoidMoonCenturies& tables = LoadedVoidMoonCenturies();
  if (tables.blocks.empty()) {
    VoidMoonMonthIndex().swap(tables.monthIndex);
    return;
  }
  tables.monthIndex.assign(static_cast<size_t>(tables.Count()) * 1200, 0);
  for (int century = 0; century < tables.Count(); ++century) {
    for (int year = 0; year < 100; ++year) {
      int previous = 0;
      const int count = tables.PeriodCount(century, year);
      for (int j = 0; j < count; ++j) {
        int month = VoidMoonPeriod::Unpack(tables.Period(century, year, j)).month;
        if (j == 0 && month == 12) {
          month = 1;
        }
        if (month == previous) {
          continue;
        }
        // A change from December is the next year's start, which that year sets itself.
        if (previous < 12) {
          tables.monthIndex[static_cast<size_t>(century) * 1200 + year * 12 + previous] = j;
        }
        previous = month;
      }
    }
  }
}
