#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One tab of a table: a name, a number and the keys of the fields it shows.
class scTab {
 public:
  scTab() = default;
  virtual ~scTab() = default;
  scTab(const scTab&) = default;
  scTab& operator=(const scTab&) = default;

  // Reads name, number and field keys of a tab node.
  void Load(uint32_t node);

  std::u16string name;
  int32_t number = 0;
  // Keys of the fields shown on the tab.
  std::vector<uint32_t> fieldKeys;
};
