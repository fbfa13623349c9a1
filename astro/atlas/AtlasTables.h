#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "astro/atlas/CAtlasRegion.h"
#include "astro/atlas/CAtlasTown.h"
#include "astro/atlas/CZoneCorrGroup.h"
#include "core/bits/CWordDict.h"

// The atlas tables of the process, loaded once at start and kept until exit. Each accessor
// first waits for a load running on the worker (StartLoadingAtlasFiles).

// Names of regions and towns by word index.
CWordDict& AtlasDictionary();
// Zone correction groups in file order.
std::vector<CZoneCorrGroup>& AtlasZoneGroups();
// Regions in file order.
std::vector<CAtlasRegion>& AtlasRegions();
// Towns in file order.
std::vector<CAtlasTown>& AtlasTowns();
// `name`, first filled from the atlas dictionary by word `index` when it is empty.
const std::u16string& AtlasName(std::u16string& name, uint32_t index);
