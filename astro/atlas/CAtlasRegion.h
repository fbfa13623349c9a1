#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A region of the atlas: a country (parent 0) or a division within one.
class CAtlasRegion {
 public:
  // Id 0, parent 0, name index 0, empty name.
  CAtlasRegion() = default;
  ~CAtlasRegion() = default;

  // The name, taken from the atlas dictionary by NameIndex on first use and then kept.
  const std::u16string& GetName() const;
  // Case-insensitive order of the names (Latin and Cyrillic), then code-unit order.
  static bool LessByName(const CAtlasRegion& a, const CAtlasRegion& b);

  uint32_t Id = 0;              // region key
  uint32_t Parent = 0;          // id of the containing region, 0 at the top level
  uint32_t NameIndex = 0;       // word index of the name in the atlas dictionary
  mutable std::u16string Name;  // filled on first use
};

// Puts `region` into `sorted` (ordered by CAtlasRegion::LessByName) after every region whose name
// does not sort after its own, so equal names keep the order they came in.
void InsertSortedText(std::vector<const CAtlasRegion*>& sorted, const CAtlasRegion& region);
