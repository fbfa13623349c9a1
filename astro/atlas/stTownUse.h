#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
