// Writes the city atlas ("Towns.dic", "Corr.fil", "Regions.fil", "Towns.fil") into a folder from
// the GeoNames towns of libgeonames (Russian names from its message catalogue) and tzdata.

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "astro/atlas/AtlasFiles.h"
#include "core/bits/CStdioByteWriter.h"
#include "core/bits/CWordDict.h"
#include "platform/Utf.h"
#include "tools/atlasgen/AtlasSource.h"
#include "tools/atlasgen/ZoneHistory.h"

namespace {

// Takes a plain function pointer, so the lambdas given by main capture nothing and cast data back
// to its real type. The flush is part of the result, because a full disk may show only when the
// buffered bytes go out.
bool WriteFile(const std::string& path, bool (*write)(CByteWriter&, const void*),
               const void* data) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                       &std::fclose);
  if (!file) return false;
  CStdioByteWriter out(file.get());
  return write(out, data) && std::fflush(file.get()) == 0;
}

}  // namespace

// Numbers the regions and zone groups first, then builds the town records that refer to those
// numbers, and writes only when everything is built, so an unknown zone ends the run before a file
// is opened. Returns 2 for a wrong argument count, 1 for any failure reported after that, and 0 on
// success.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: velmora-atlas <output folder>\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  // Has to come before ReadTowns, as the language set here decides which names the towns get.
  UseRussianMessages();
  const std::vector<SourceTown> towns = ReadTowns();
  if (towns.empty()) {
    std::fprintf(stderr, "velmora-atlas: libgeonames gave no towns\n");
    return 1;
  }

  // Regions: a country has the key (code, ""), a division (code, state); ids in key order.
  std::map<std::pair<std::string, std::string>, std::string> regionNames;
  std::set<std::string> zones;
  for (const SourceTown& town : towns) {
    // Every town enters its country, so each division has a parent; a country without a name goes
    // by its code.
    regionNames[{town.code, ""}] = town.country.empty() ? town.code : town.country;
    if (!town.state.empty()) regionNames[{town.code, town.state}] = town.state;
    zones.insert(town.zone);
  }

  CWordDict dictionary;
  std::map<std::pair<std::string, std::string>, uint32_t> regionIds;
  std::vector<CAtlasRegion> regions;
  for (const auto& [key, name] : regionNames) {
    CAtlasRegion region;
    // Ids start at 1, which leaves 0 free to mean no parent. If country AA has the state X and
    // country BB has none, AA gets 1, X gets 2 with parent 1, and BB gets 3.
    region.Id = static_cast<uint32_t>(regions.size() + 1);
    // The empty state sorts before any other, so the country already has its id when its divisions
    // look it up.
    region.Parent = key.second.empty() ? 0 : regionIds.at({key.first, ""});
    region.NameIndex = dictionary.AddWord(platform::Utf8ToUtf16(name));
    regionIds[key] = region.Id;
    regions.push_back(region);
  }

  std::map<std::string, int32_t> groupIds;
  std::vector<CZoneCorrGroup> groups;
  for (const std::string& zone : zones) {
    CZoneCorrGroup group;
    group.Id = static_cast<uint32_t>(groups.size() + 1);
    group.Entries = ZoneHistory(zone);
    // A valid zone without changes still gives one entry, so an empty list means that the zone id
    // was not recognised.
    if (group.Entries.empty()) {
      std::fprintf(stderr, "velmora-atlas: tzdata lacks the zone %s\n", zone.c_str());
      return 1;
    }
    groupIds[zone] = static_cast<int32_t>(group.Id);
    groups.push_back(std::move(group));
  }

  std::vector<CAtlasTown> atlasTowns;
  for (const SourceTown& town : towns) {
    CAtlasTown record;
    // A town without a state has the country's own key and belongs directly to the country. The
    // first pass entered every key used here, so the lookup cannot fail.
    record.RegionId = regionIds.at({town.code, town.state});
    record.ZoneMode = groupIds.at(town.zone);
    record.ZoneOffset = 0.0;
    record.NameIndex = dictionary.AddWord(platform::Utf8ToUtf16(town.name));
    record.Latitude = town.latitude;
    record.Longitude = town.longitude;
    atlasTowns.push_back(record);
  }
  dictionary.Pack();

  bool ok = WriteFile(
      folder + "Towns.dic",
      [](CByteWriter& out, const void* d) { return static_cast<const CWordDict*>(d)->Save(out); },
      &dictionary);
  // After a failed write the later files are not opened.
  ok = ok &&
       WriteFile(
           folder + "Corr.fil",
           [](CByteWriter& out, const void* d) {
             return WriteAtlasCorrections(out, *static_cast<const std::vector<CZoneCorrGroup>*>(d));
           },
           &groups);
  ok = ok && WriteFile(
                 folder + "Regions.fil",
                 [](CByteWriter& out, const void* d) {
                   return WriteAtlasRegions(out, *static_cast<const std::vector<CAtlasRegion>*>(d));
                 },
                 &regions);
  ok = ok && WriteFile(
                 folder + "Towns.fil",
                 [](CByteWriter& out, const void* d) {
                   return WriteAtlasTowns(out, *static_cast<const std::vector<CAtlasTown>*>(d));
                 },
                 &atlasTowns);
  if (!ok) {
    std::fprintf(stderr, "velmora-atlas: cannot write the atlas into %s\n", folder.c_str());
    return 1;
  }
  std::printf("velmora-atlas: %zu groups, %zu regions, %zu towns\n", groups.size(), regions.size(),
              atlasTowns.size());
  return 0;
}
