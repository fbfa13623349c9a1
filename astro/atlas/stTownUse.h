#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CAtlasTown;

// One entry of the town usage tally.
struct stTownUse {
  uint32_t TownIndex = 0;  // index in the town table
  std::u16string Name;     // the town's name
  uint32_t Count = 1;      // times used

  // An empty name and the count 1.
  void Init();
  // Empties a tally and releases its storage.
  static void FreeArray(std::vector<stTownUse>& tally);
};

// The tally of the towns chosen in the city atlas, kept in ascending order of counts; on disk
// it is "TimeCorr.ini" (code page 1251, one "name;town index;count" line each, LF ends).

// Puts `entry` into `tally` after every entry whose count is not greater than its own.
void InsertTownUse(std::vector<stTownUse>& tally, stTownUse entry);
// Counts one use of the town `townIndex`, named by `placeText` up to its first ",": each entry
// of that town counts once more; a town not in the tally joins it with the count 1. The tally
// is then sorted again by count, equal counts keeping their order.
void NoteTownUse(std::vector<stTownUse>& tally, uint32_t townIndex, std::u16string_view placeText);
// The entries of the bytes of a "TimeCorr.ini", in ascending count; missing numbers read as 0,
// a negative town index as one past every town.
std::vector<stTownUse> ParseTownUse(std::string_view bytes);
// The "TimeCorr.ini" bytes of `tally`: its ten highest counts, highest first, divided by the
// lowest of them (kept as they are when that is 0); ";" left out of the names.
std::string FormatTownUse(const std::vector<stTownUse>& tally);
// The towns of the ten highest counts, highest first, for the atlas's list of recent towns:
// an entry naming no town of `towns` is passed over, one whose town now has another name
// (letter case aside) is removed from `tally`.
std::vector<uint32_t> RecentTowns(std::vector<stTownUse>& tally,
                                  const std::vector<CAtlasTown>& towns);
// Replaces `tally` with the working copy of "TimeCorr.ini" (FindLocalWorkingCopy); true when a
// file was read. `unreadable`, when given, tells whether the file exists but could not be read:
// such a file is not to be written over.
bool LoadTownUse(std::vector<stTownUse>& tally, bool* unreadable = nullptr);
// Writes `tally` (FormatTownUse) to the working copy through the checked save, which keeps the
// old file when it fails; false then, or when only the program folder's copy could be had.
// An empty tally writes nothing and gives true.
bool SaveTownUse(const std::vector<stTownUse>& tally);
