/*
 * Starts, inspects and packs the change journal. StartJournal opens a wrapper group that stays
 * open while changes gather; FlushChanges closes it, joins the items into one block and empties
 * the journal, so StartJournal must run again before further changes get a wrapper.
 */
#include <cstring>

#include "core/store/NodeIds.h"
#include "core/store/StoreUtilities.h"
#include "core/stream/CValStreamReader.h"
#include "core/stream/CValStreamWriter.h"
#include "core/stream/ChangeJournal.h"
#include "core/stream/ValTypeCode.h"
#include "templates/tables/CFieldSet.h"

bool CFieldSet::HasChanges() const {
  const CValStreamWriter& journal = ChangeJournal();
  CValStreamReader reader;
  for (int32_t i = 0; i < journal.ItemCount(); ++i) {
    if (!journal.ItemAt(i, reader)) continue;
    // End marks and wrappers alone are no change, so a journal fresh from StartJournal gives
    // false.
    if (reader.Code() != kValEnd && reader.Code() != kValWrp) return true;
  }
  return false;
}

bool CFieldSet::FlushChanges(std::vector<uint8_t>& block) {
  CValStreamWriter& journal = ChangeStream();
  while (journal.GroupCount() > 0) journal.EndGroup();
  if (!HasChanges()) return false;
  size_t total = 0;
  CValStreamReader reader;
  for (int32_t i = 0; i < journal.ItemCount(); ++i) {
    if (journal.ItemAt(i, reader)) total += reader.StoredSize();
  }
  std::vector<uint8_t> bytes(total);
  size_t at = 0;
  // Must skip the same items as the sizing pass, or the copy would run past the end of `bytes`.
  for (int32_t i = 0; i < journal.ItemCount(); ++i) {
    if (!journal.ItemAt(i, reader)) continue;
    std::memcpy(bytes.data() + at, reader.Item(), reader.StoredSize());
    at += reader.StoredSize();
  }
  block = std::move(bytes);
  journal.Clear();
  return true;
}

void CFieldSet::StartJournal(const NodeId& id) {
  CValStreamWriter& journal = ChangeStream();
  journal.Clear();
  NodeId wrapper = id;
  if (!IsNonNullId(wrapper)) NewGuid(wrapper);
  journal.BeginIdGroup(wrapper, kValWrp);
}
