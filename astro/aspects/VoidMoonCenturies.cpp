#include "astro/aspects/VoidMoonCenturies.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "astro/aspects/VoidMoonPeriod.h"
#include "astro/ephemeris/CDataFile.h"
#include "astro/ephemeris/DamagedDataFile.h"
#include "astro/ephemeris/DamagedDataFiles.h"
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

// The packed period stored at `offset`.
uint32_t PackedPeriod(const VoidMoonBlock& block, size_t offset) {
  return static_cast<uint32_t>(block[offset]) | static_cast<uint32_t>(block[offset + 1]) << 8 |
         static_cast<uint32_t>(block[offset + 2]) << 16 |
         static_cast<uint32_t>(block[offset + 3]) << 24;
}

// The relative path of the void-of-course file of `hundreds`.
std::string VoidMoonPath(int hundreds) {
  char path[32];
  std::snprintf(path, sizeof path, "MDC\\%02d00.mdc", hundreds);
  return path;
}

// Days from 1 January to the start of each month of a leap year.
constexpr int kMonthStartDays[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

// The open file read whole when it holds exactly one block; null otherwise.
std::unique_ptr<VoidMoonBlock> ReadWholeBlock(CDataFile& file) {
  if (file.GetSize() != static_cast<uint64_t>(kVoidMoonFileSize)) return nullptr;
  auto block = std::make_unique_for_overwrite<VoidMoonBlock>();
  if (file.Read(block->data(), block->size()) != block->size()) return nullptr;
  return block;
}

// The block's own code first, then the code of `hundreds`.
bool BlockIsSound(const VoidMoonBlock& block, int hundreds) {
  const int code = hundreds * 100;
  if (Word(block, 0) != code || Word(block, 2) != 0) return false;
  for (int year = 0; year < 100; ++year) {
    const size_t offset = 4 + kVoidMoonYearSize * static_cast<size_t>(year);
    const int count = Word(block, offset + 2);
    if (Word(block, offset) != code + year || count > kVoidMoonMaxPeriods) return false;
    // Periods in the order of time, none reaching into the next; a leap year's calendar
    // leaves each gap at least as long as it is.
    int64_t lastEnd = INT64_MIN;
    for (int period = 0; period < kVoidMoonMaxPeriods; ++period) {
      const size_t at = offset + 4 + 4 * static_cast<size_t>(period);
      const uint32_t packed = PackedPeriod(block, at);
      if (period >= count) {
        if (packed != 0) return false;
        continue;
      }
      const VoidMoonPeriod fields = VoidMoonPeriod::Unpack(packed);
      if (fields.month < 1 || fields.month > 12 || fields.day < 1 || fields.start >= 1440 ||
          fields.day > kMonthStartDays[fields.month] - kMonthStartDays[fields.month - 1]) {
        return false;
      }
      // A December period at the head belongs to the year before, a January one at the tail to
      // the year after.
      int yearShift = 0;
      if (fields.month == 12 && period <= kVoidMoonLastPreviousDecember) yearShift = -1;
      if (fields.month == 1 && period >= kVoidMoonFirstNextJanuary) yearShift = 1;
      const int64_t start =
          (int64_t(yearShift) * 366 + kMonthStartDays[fields.month - 1] + fields.day - 1) * 1440 +
          fields.start;
      if (start < lastEnd) return false;
      lastEnd = start + fields.length;
    }
  }
  return true;
}

// What the reading of one century file found.
struct BlockRead {
  bool damaged = false;                  // the first copy opened failed its checks
  std::unique_ptr<VoidMoonBlock> block;  // the century from a sound copy
};

// The century file of `hundreds`, checked; a damaged copy beside the program gives way to the
// shipped one. It touches nothing shared but the files, so that centuries are read side by
// side.
BlockRead ReadCenturyBlock(int hundreds) {
  const std::string path = VoidMoonPath(hundreds);
  BlockRead read;
  CDataFile file;
  file.SetReadOnce(true);
  if (!file.Open(path)) {
    // An entry that the archive holds but that cannot be read is damaged, not missing.
    read.damaged = file.FoundDamaged();
    return read;
  }
  read.block = ReadWholeBlock(file);
  if (read.block != nullptr && BlockIsSound(*read.block, hundreds)) return read;
  read.damaged = true;
  read.block = nullptr;
  if (!file.IsFromArchive() && file.OpenShipped(path)) {
    read.block = ReadWholeBlock(file);
    if (read.block != nullptr && !BlockIsSound(*read.block, hundreds)) read.block = nullptr;
  }
  return read;
}

}  // namespace

int VoidMoonCenturies::Code(int century) const { return Word(*blocks[century], 0); }

int VoidMoonCenturies::PeriodCount(int century, int year) const {
  const int count = Word(*blocks[century], 6 + kVoidMoonYearSize * static_cast<size_t>(year));
  return std::min(count, kVoidMoonMaxPeriods);
}

uint32_t VoidMoonCenturies::Period(int century, int year, int period) const {
  return PackedPeriod(*blocks[century],
                      8 + kVoidMoonYearSize * static_cast<size_t>(year) + 4 * period);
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
  std::vector<BlockRead> reads =
      MapInBlocks<BlockRead>(kLastCentury - kFirstCentury + 1, kReadingThreads, [](int i) {
        return ReadMarkingDamaged([i] { return ReadCenturyBlock(kFirstCentury + i); });
      });
  // A load replaces what an earlier one left; the blocks join in the order of their files.
  VoidMoonCenturies& tables = LoadedVoidMoonCenturies();
  tables = VoidMoonCenturies{};
  std::vector<std::string> damaged;
  for (int n = kFirstCentury; n <= kLastCentury; ++n) {
    BlockRead& read = reads[static_cast<size_t>(n - kFirstCentury)];
    if (read.damaged) damaged.push_back(VoidMoonPath(n));
    if (read.block == nullptr) continue;
    tables.blocks.push_back(std::move(read.block));
    const int code = tables.Code(tables.Count() - 1);
    tables.lowest = std::min(tables.lowest, code);
    tables.highest = std::max(tables.highest, code);
  }
  BuildVoidMoonMonthIndex();
  if (!damaged.empty()) ShowDamagedDataFiles(damaged);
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
