#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One level map of a table: a name and the level values of the record levels.
class scLevelMap {
 public:
  scLevelMap() = default;
  scLevelMap(std::u16string mapName, std::vector<int32_t> mapValues)
      : name(std::move(mapName)), values(std::move(mapValues)), hasArray(true) {}
  virtual ~scLevelMap() = default;
  scLevelMap(const scLevelMap&) = default;
  scLevelMap& operator=(const scLevelMap&) = default;

  // Reads the name and the value list of a level-map node: integer members as they are, a
  // text member as "|"-separated numbers counted from 1.
  void Load(uint32_t node);
  // The values of a "|"-separated text of numbers counted from 1 (each minus 1).
  void SetValuesFromText(std::u16string_view text);
  // Writes them back into the node (an empty name skipped).
  void Save(uint32_t node) const;
  // Value i clamped to the values; i itself without a value array.
  int32_t Get(int32_t i) const;
  // Number of values; -1 without a value array.
  int32_t Count() const { return hasArray ? int32_t(values.size()) : -1; }

  std::u16string name;
  // The level values, when the map has an array.
  std::vector<int32_t> values;
  bool hasArray = false;
};
