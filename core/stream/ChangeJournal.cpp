#include "core/stream/ChangeJournal.h"

#include "core/memory/StoreLock.h"
#include "core/store/MemoryPools.h"
#include "core/stream/CValStreamReader.h"
#include "core/stream/CValStreamWriter.h"
#include "core/stream/ValTypeCode.h"

CValStreamWriter& ChangeJournal() {
  static CValStreamWriter journal;
  return journal;
}

void JournalBeginNode(uint32_t handle, CValStreamWriter& journal) {
  StoreLockGuard lock;
  CMMValPool& store = ValuePool();
  const stNode* node = store.NodePtr(handle);
  if (!node) return;
  const uint8_t kind = node->value.Kind();
  const NodeDescription description = store.DescribeNode(handle);
  CValStreamReader reader;
  if (journal.CurrentGroupItem(reader) && reader.MatchesNode(description)) return;
  const int code = kind == 'v' ? kValArr : (kind == 'x' ? kValDel : kValObj);
  journal.BeginQualifiedGroup(description.ownId, code, description.key, description.parentId);
}
