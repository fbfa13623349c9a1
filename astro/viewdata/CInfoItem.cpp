#include "astro/viewdata/CInfoItem.h"

void CInfoItem::Clear() {
  HasDate = 0;
  Date = CDateTime(0);
  Children.clear();
}

CInfoItem* CInfoItem::FindById(int32_t id) {
  if (Id == id) return this;
  for (const std::unique_ptr<CInfoItem>& child : Children) {
    if (CInfoItem* found = child->FindById(id)) return found;
  }
  return nullptr;
}
