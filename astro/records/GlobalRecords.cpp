#include "astro/records/GlobalRecords.h"

#include <stdexcept>

#include "astro/records/CRecordBase.h"

void DeleteRecordAt(int index) {
  CRecordBase* base = CRecordBase::Global();
  if (base == nullptr) throw std::invalid_argument("DeleteRecordAt: no record list");
  base->RemoveAt(index);
  base->SetModified(true);
}
