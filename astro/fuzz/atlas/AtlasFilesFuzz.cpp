// Fuzz target for the atlas loaders: the first byte picks the file (corrections, regions,
// towns), the rest is its content. Every loader must keep only complete records.
#include <cstddef>
#include <cstdint>
#include <span>

#include "astro/atlas/AtlasFiles.h"
#include "astro/atlas/AtlasTables.h"
#include "core/bits/CMemoryByteReader.h"
#include "tests/support/FuzzSupport.h"

namespace {

using testsupport::Require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t body = size - 1;
  CMemoryByteReader in(std::span<const uint8_t>(data + 1, body));
  switch (data[0] % 3) {
    case 0: {
      Require(LoadAtlasCorrections(in), "corrections failed");
      size_t bytes = AtlasZoneGroups().empty() ? 0 : 4;
      for (const CZoneCorrGroup& group : AtlasZoneGroups()) bytes += 8 + 24 * group.Entries.size();
      Require(bytes <= body, "more corrections than bytes");
      break;
    }
    case 1:
      Require(LoadAtlasRegions(in), "regions failed");
      Require(AtlasRegions().size() * 12 <= body, "more regions than bytes");
      break;
    default:
      Require(LoadAtlasTowns(in), "towns failed");
      Require(AtlasTowns().size() * 36 <= body, "more towns than bytes");
      for (const CAtlasTown& town : AtlasTowns()) Require(town.NamesPending, "names not pending");
      break;
  }
  return 0;
}
