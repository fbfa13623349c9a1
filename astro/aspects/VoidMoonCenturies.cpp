#include "astro/aspects/VoidMoonCenturies.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "astro/ephemeris/CDataFile.h"
#include "astro/ephemeris/DamagedDataFile.h"
#include "astro/aspects/VoidMoonPeriod.h"
#include "astro/sky/CenturyTablesLoad.h"
#include "core/RunInBlocks.h"

namespace {

// The century files "MDC\5000.mdc" .. "MDC\11900.mdc", by the hundreds of their codes.
constexpr int kFirstCentury = 50;
constexpr int kLastCentury = 119;
// The threads that read them, each a block of files in turn.
constexpr int kReadingThreads = 2;

uint16_t Word(const VoidMoonBlock& block, size_t offset) {
  return static_cast<uint16_t>(block[offset] | block[offset + 1] << 8);
}

// The relative path of the void-of-course file of `hundreds`.
std::string VoidMoonPath(int hundreds) {
  char path[32];
  std::snprintf(path, sizeof path, "MDC\\%02d00.mdc", hundreds);
  return path;
}

// The whole century file of `hundreds`; null when it is missing or short. It touches nothing
// shared but the files, so that centuries are read side by side.
std::unique_ptr<VoidMoonBlock> ReadCenturyBlock(int hundreds) {
  const std::string path = VoidMoonPath(hundreds);
  CDataFile file;
  file.SetReadOnce(true);
  if (!file.Open(path)) {
    return nullptr;
  }
  auto block = std::make_unique_for_overwrite<VoidMoonBlock>();
  if (file.Read(block->data(), block->size()) != block->size()) {
    return nullptr;
  }
  return block;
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
  std::vector<std::unique_ptr<VoidMoonBlock>> read = MapInBlocks<std::unique_ptr<VoidMoonBlock>>(
      kLastCentury - kFirstCentury + 1, kReadingThreads,
      [](int i) {
        const int hundreds = kFirstCentury + i;
        return ReadNamingTheFile(VoidMoonPath(hundreds),
                                 [hundreds] { return ReadCenturyBlock(hundreds); });
      });
  // A load replaces what an earlier one left; the blocks join in the order of their files.
  VoidMoonCenturies& tables = LoadedVoidMoonCenturies();
  tables = VoidMoonCenturies{};
  for (std::unique_ptr<VoidMoonBlock>& block : read) {
    if (block == nullptr) {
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
