#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/time/CDateTime.h"

// A node of the information-text tree; it owns its children.
class CInfoItem {
 public:
  // Flags, id and values 0, texts empty, no children.
  CInfoItem() = default;
  CInfoItem(const CInfoItem&) = delete;
  CInfoItem& operator=(const CInfoItem&) = delete;
  CInfoItem(CInfoItem&&) = default;
  CInfoItem& operator=(CInfoItem&&) = default;

  // Clears HasDate and Date and deletes all children.
  void Clear();
  // The node with `id`: this node, else each child's subtree in order; null when none.
  CInfoItem* FindById(int32_t id);

  uint8_t HasDate = 0;                               // the node carries a date
  int32_t Id = 0;                                    // tree item handle of the node
  std::u16string Title;                              // title text
  std::u16string Text;                               // body text
  std::vector<std::unique_ptr<CInfoItem>> Children;  // child nodes in order
  CDateTime Date{0};                                 // the date (0: none)
  int32_t First = 0;                                 // values kept with the node
  int32_t Second = 0;
  uint8_t Marked = 0;  // flag kept with the node
};
