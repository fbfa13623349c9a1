// Value streams merged into the store.
#include "core/memory/StoreLock.h"
#include "core/store/CMMValPool.h"
#include "core/store/StreamMerge.h"
#include "core/stream/CValStreamCursor.h"
#include "core/stream/CValStreamReader.h"
#include "core/stream/CValStreamWriter.h"
#include "core/stream/ChangeJournal.h"

// Merges streams of value items into the node store by placing a cursor and handing it to
// StreamMerge. Reader, writer and journal input is wrapped in a cursor and ends up in LoadStream,
// while LoadStreamInto and NodeAtItem set up their own merge. Each merge runs under the store
// lock, and only after the cursor has been placed.
bool CMMValPool::LoadStream(CValStreamCursor& cursor, int32_t start, NodeId& id, uint64_t target,
                            bool notify, std::u16string_view basePath) {
  StoreLockGuard lock;
  id.fill(0);
  if (start < 0) start = 0;
  if (!cursor.Seek(start)) return false;
  StreamMerge merge(*this, basePath);
  if (notify) merge.SetNotify(target);
  merge.Run(cursor, -1, start);
  id = merge.WrapperId();
  return true;
}

bool CMMValPool::LoadStreamFromReader(const CValStreamReader& reader, NodeId& id, uint64_t target,
                                      bool notify, std::u16string_view basePath) {
  id.fill(0);
  if (!reader.IsValid()) return false;
  CValStreamCursor cursor;
  // Without an end pointer the range covers just the current item, StoredSize() bytes from Item().
  const uint8_t* end = reader.End() ? reader.End() : reader.Item() + reader.StoredSize();
  cursor.InitRange(reader.Item(), size_t(end - reader.Item()));
  return LoadStream(cursor, 0, id, target, notify, basePath);
}

bool CMMValPool::LoadStreamFromWriter(const CValStreamWriter& writer, int32_t start, NodeId& id,
                                      uint64_t target, bool notify, std::u16string_view basePath) {
  CValStreamCursor cursor;
  cursor.InitWriter(writer);
  return LoadStream(cursor, start, id, target, notify, basePath);
}

bool CMMValPool::LoadStreamInto(uint32_t& target, CValStreamCursor& cursor, int32_t& position,
                                std::u16string_view basePath) {
  StoreLockGuard lock;
  const int32_t start = position < 1 ? 0 : position;
  // Seeking before the root is made means a failed seek leaves target, position and root_
  // unchanged.
  if (!cursor.Seek(start)) return false;
  if (target == 0) {
    SetNode(target, enS::kEmpty, enS::kEmpty, 'o', 0);
    if (root_ == 0) root_ = target;
  }
  StreamMerge merge(*this, basePath);
  merge.SetCurrentNode(target);
  merge.SetStopAtOuterEnd();
  position = merge.Run(cursor, -1, start);
  return true;
}

uint32_t CMMValPool::NodeAtItem(CValStreamCursor& cursor, int32_t n) {
  StoreLockGuard lock;
  if (n <= 0 || !cursor.First()) return 0;
  StreamMerge walk(*this, {});
  walk.SetGroupsOnly();
  // The loads pass -1 here; n = 3 stops the walk after items 0 to 2.
  walk.Run(cursor, n, 0);
  return walk.CurrentNode();
}

bool CMMValPool::ApplyJournal(int32_t start, std::u16string_view basePath) {
  // Keeps the root check and the load under one hold; LoadStream takes the lock again, so it must
  // be re-entrant.
  StoreLockGuard lock;
  if (root_ == 0) return false;
  NodeId id;
  return LoadStreamFromWriter(ChangeJournal(), start, id, 0, false, basePath);
}
