#pragma once

#include <vector>

#include "astro/atlas/CAtlasRegion.h"
#include "astro/atlas/CAtlasTown.h"
#include "astro/atlas/CZoneCorrGroup.h"
#include "core/bits/CByteReader.h"
#include "core/bits/CByteWriter.h"

// The atlas files, little-endian: "Corr.fil" (groups with 24-byte entries), "Regions.fil"
// (id, parent, name index) and "Towns.fil" (36-byte towns), each after a u32 count.
// The loaders replace the global tables; a short file keeps its complete records and drops
// the partial one. They return true in every case.

// Loads the zone correction groups.
bool LoadAtlasCorrections(CByteReader& in);
// Loads the regions, names empty.
bool LoadAtlasRegions(CByteReader& in);
// Loads the towns, texts empty and names pending.
bool LoadAtlasTowns(CByteReader& in);
// Loads the "DT<" name dictionary; a damaged one leaves it empty.
bool LoadAtlasDictionary(CByteReader& in);

// Writers of the same files; false on a short write.
bool WriteAtlasCorrections(CByteWriter& out, const std::vector<CZoneCorrGroup>& groups);
bool WriteAtlasRegions(CByteWriter& out, const std::vector<CAtlasRegion>& regions);
bool WriteAtlasTowns(CByteWriter& out, const std::vector<CAtlasTown>& towns);
