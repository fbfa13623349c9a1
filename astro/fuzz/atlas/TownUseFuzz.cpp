// Fuzz target for the "TimeCorr.ini" reader: any bytes give a tally in ascending count whose
// recent towns all lie in a small town table, and whose written form keeps at most ten entries.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "astro/atlas/CAtlasTown.h"
#include "astro/atlas/stTownUse.h"
#include "tests/support/FuzzSupport.h"

namespace {

using testsupport::Require;

const std::vector<CAtlasTown>& Towns() {
  static const std::vector<CAtlasTown> towns = [] {
    std::vector<CAtlasTown> table(4);
    const char16_t* names[] = {u"Москва", u"Омск", u"Орёл", u"Тула"};
    for (size_t i = 0; i < table.size(); ++i) table[i].Name = names[i];
    return table;
  }();
  return towns;
}

bool Ascending(const std::vector<stTownUse>& tally) {
  for (size_t i = 1; i < tally.size(); ++i) {
    if (tally[i - 1].Count > tally[i].Count) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<stTownUse> tally =
      ParseTownUse(std::string_view(reinterpret_cast<const char*>(data), size));
  Require(Ascending(tally), "tally out of order");
  const std::vector<stTownUse> read = tally;
  for (uint32_t index : RecentTowns(tally, Towns())) {
    Require(index < Towns().size(), "recent town out of range");
  }
  Require(tally.size() <= read.size(), "recent towns grew the tally");
  NoteTownUse(tally, 1, u"Омск, Омская область, Россия");
  Require(Ascending(tally), "noted tally out of order");
  const std::vector<stTownUse> again = ParseTownUse(FormatTownUse(tally));
  Require(again.size() <= std::min<size_t>(tally.size(), 10), "written tally grew");
  Require(Ascending(again), "written tally out of order");
  return 0;
}
