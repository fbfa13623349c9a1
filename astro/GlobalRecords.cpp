/*
 * Removes a record from the global record base, then marks that base as modified.
 */
#include "astro/GlobalRecords.h"

#include <stdexcept>

#include "astro/CRecordBase.h"

void DeleteRecordAt(int index) {
  CRecordBase* base = CRecordBase::Global();
  if (base == nullptr) throw std::invalid_argument("DeleteRecordAt: no record list");
  base->RemoveAt(index);
  base->SetModified(true);
}
