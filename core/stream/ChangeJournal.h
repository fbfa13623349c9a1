#pragma once

#include <cstdint>

class CValStreamWriter;

// The change journal: the process's one stream writer of record changes, made on first use and
// never moved. Its user (one thread at a time) opens node groups, writes member items and
// applies it with CMMValPool::ApplyJournal.
CValStreamWriter& ChangeJournal();

// Under the store lock: unless the journal's innermost open group is already this node's, opens
// an OBQ group for it (own id; payload its key, its parent's id and the code ARR for an array,
// DEL for a deleted node, OBJ otherwise).
void JournalBeginNode(uint32_t handle, CValStreamWriter& journal);
