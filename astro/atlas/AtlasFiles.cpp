/*
 * Reads the atlas tables from a byte stream and writes three of them back in the same layout.
 * Corrections, regions and towns each begin with a 32-bit count, followed by packed records that
 * are decoded by fixed offsets rather than by struct layout. The loaders replace the contents of
 * the shared atlas tables, while the writers take their data as arguments. Reader and writer
 * offsets must agree, so a change to a record has to be made on both sides.
 */
#include "astro/atlas/AtlasFiles.h"

#include <bit>
#include <cstdint>

#include "astro/atlas/AtlasTables.h"
#include "core/bits/BlockIo.h"

namespace {

constexpr size_t kCorrSize = 24;
constexpr size_t kTownSize = 36;

// The low word comes first. The high word is widened before the shift, because shifting a 32-bit
// value by 32 is undefined.
uint64_t U64At(const uint8_t* p) { return U32At(p) | (uint64_t(U32At(p + 4)) << 32); }
double DoubleAt(const uint8_t* p) { return std::bit_cast<double>(U64At(p)); }

// Writes the lowest byte first whatever the byte order of the machine: 0x01020304 is stored as 04
// 03 02 01.
void PutU32(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}
void PutU64(uint8_t* p, uint64_t value) {
  PutU32(p, static_cast<uint32_t>(value));
  PutU32(p + 4, static_cast<uint32_t>(value >> 32));
}
// Stores the bit pattern itself, so a double comes back from DoubleAt exactly as it was written.
void PutDouble(uint8_t* p, double value) { PutU64(p, std::bit_cast<uint64_t>(value)); }

stZoneCorr CorrFrom(const uint8_t* p) {
  stZoneCorr entry;
  entry.Start = CDateTime(static_cast<int64_t>(U64At(p)));
  entry.Offset = DoubleAt(p + 8);
  entry.DstRule = static_cast<int32_t>(U32At(p + 16));
  entry.Reserved = static_cast<int32_t>(U32At(p + 20));
  return entry;
}

}  // namespace

// Returns true even when the stream ends early; the table then holds what was read up to that
// point. An empty stream leaves it empty.
bool LoadAtlasCorrections(CByteReader& in) {
  std::vector<CZoneCorrGroup>& groups = AtlasZoneGroups();
  groups.clear();
  uint32_t count = 0;
  if (!ReadU32(in, count)) return true;
  for (uint32_t g = 0; g < count; ++g) {
    CZoneCorrGroup group;
    uint32_t entries = 0;
    if (!ReadU32(in, group.Id) || !ReadU32(in, entries)) return true;
    uint8_t record[kCorrSize];
    bool complete = true;
    for (uint32_t e = 0; e < entries; ++e) {
      if (!ReadBytes(in, record, sizeof record)) {
        // A cut-off group is still stored below with its complete entries; only then does loading
        // stop.
        complete = false;
        break;
      }
      group.Entries.push_back(CorrFrom(record));
    }
    groups.push_back(std::move(group));
    if (!complete) return true;
  }
  return true;
}

// Each record is three 32-bit values, 12 bytes. A partly read record is dropped and the regions
// before it stay.
bool LoadAtlasRegions(CByteReader& in) {
  std::vector<CAtlasRegion>& regions = AtlasRegions();
  regions.clear();
  uint32_t count = 0;
  if (!ReadU32(in, count)) return true;
  for (uint32_t r = 0; r < count; ++r) {
    uint8_t record[12];
    if (!ReadBytes(in, record, sizeof record)) return true;
    CAtlasRegion region;
    region.Id = U32At(record);
    region.Parent = U32At(record + 4);
    region.NameIndex = U32At(record + 8);
    regions.push_back(std::move(region));
  }
  return true;
}

bool LoadAtlasTowns(CByteReader& in) {
  std::vector<CAtlasTown>& towns = AtlasTowns();
  towns.clear();
  uint32_t count = 0;
  if (!ReadU32(in, count)) return true;
  for (uint32_t t = 0; t < count; ++t) {
    // The fields fill the 36 bytes without padding: 4 + 4 + 8 + 4 + 8 + 8. Latitude therefore
    // starts at 20, which is not a multiple of 8, and is read bytewise.
    uint8_t record[kTownSize];
    if (!ReadBytes(in, record, sizeof record)) return true;
    CAtlasTown town;
    town.RegionId = U32At(record);
    town.ZoneMode = static_cast<int32_t>(U32At(record + 4));
    town.ZoneOffset = DoubleAt(record + 8);
    town.NameIndex = U32At(record + 16);
    town.Latitude = DoubleAt(record + 20);
    town.Longitude = DoubleAt(record + 28);
    towns.push_back(std::move(town));
  }
  return true;
}

bool LoadAtlasDictionary(CByteReader& in) {
  AtlasDictionary().LoadDataBlob(in);
  return true;
}

// False means that a write failed; whatever went out before it stays in the stream.
bool WriteAtlasCorrections(CByteWriter& out, const std::vector<CZoneCorrGroup>& groups) {
  if (!WriteU32(out, static_cast<uint32_t>(groups.size()))) return false;
  for (const CZoneCorrGroup& group : groups) {
    if (!WriteU32(out, group.Id) || !WriteU32(out, static_cast<uint32_t>(group.Entries.size())))
      return false;
    for (const stZoneCorr& entry : group.Entries) {
      uint8_t record[kCorrSize];
      PutU64(record, static_cast<uint64_t>(entry.Start.GetRaw()));
      PutDouble(record + 8, entry.Offset);
      // The cast keeps the bits of a negative value, and CorrFrom casts them back to the same
      // number.
      PutU32(record + 16, static_cast<uint32_t>(entry.DstRule));
      PutU32(record + 20, static_cast<uint32_t>(entry.Reserved));
      if (!WriteBytes(out, record, sizeof record)) return false;
    }
  }
  return true;
}

bool WriteAtlasRegions(CByteWriter& out, const std::vector<CAtlasRegion>& regions) {
  if (!WriteU32(out, static_cast<uint32_t>(regions.size()))) return false;
  for (const CAtlasRegion& region : regions) {
    if (!WriteU32(out, region.Id) || !WriteU32(out, region.Parent) ||
        !WriteU32(out, region.NameIndex))
      return false;
  }
  return true;
}

// Mirrors LoadAtlasTowns offset by offset.
bool WriteAtlasTowns(CByteWriter& out, const std::vector<CAtlasTown>& towns) {
  if (!WriteU32(out, static_cast<uint32_t>(towns.size()))) return false;
  for (const CAtlasTown& town : towns) {
    uint8_t record[kTownSize];
    PutU32(record, town.RegionId);
    PutU32(record + 4, static_cast<uint32_t>(town.ZoneMode));
    PutDouble(record + 8, town.ZoneOffset);
    PutU32(record + 16, town.NameIndex);
    PutDouble(record + 20, town.Latitude);
    PutDouble(record + 28, town.Longitude);
    if (!WriteBytes(out, record, sizeof record)) return false;
  }
  return true;
}
