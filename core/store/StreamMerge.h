#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/memory/SortedIdSet.h"
#include "core/store/NodeId.h"

class CMMValPool;
class CValStreamCursor;
class CValStreamReader;
class CJValue;

// One merge of value-stream items into the store: group items name or make nodes (pushed on a
// stack, popped by END), value items become members of the current node. The caller holds the
// store lock for the whole run. Groups nested deeper than kMaxNesting are skipped to their END.
class StreamMerge {
 public:
  // Group levels kept; deeper groups are skipped.
  static constexpr int kMaxNesting = 1000;

  StreamMerge(CMMValPool& store, std::u16string_view basePath);

  // Notifications to target after each stored or removing value (0: none).
  void SetNotify(uint64_t target) { target_ = target; }
  // Only groups and ends, without the replaced-parent rule (the walk of NodeAtItem).
  void SetGroupsOnly() { groupsOnly_ = true; }
  // The current node at the start (the target of a merge into a node).
  void SetCurrentNode(uint32_t handle) { d_ = handle; }
  // Stop after the END that closes the outermost group.
  void SetStopAtOuterEnd() { stopAtOuterEnd_ = true; }

  // Merges the cursor's items from its current one on; at most limit items (-1: all). The
  // number of the item after the last one merged.
  int32_t Run(CValStreamCursor& cursor, int32_t limit, int32_t startItem);

  // The id of the last wrapper closed by an END of its own key (zeros when none).
  const NodeId& WrapperId() const { return wrapperId_; }
  // The current node: that of the innermost open group, 0 when none is open.
  uint32_t CurrentNode() const { return stack_.empty() ? 0 : d_; }

 private:
  struct Entry {
    uint32_t node;
    uint32_t key;
    uint32_t groupKey;
    bool wrapper;
    NodeId id;
  };
  void Step(CValStreamCursor& cursor);
  void End();
  void Group(const CValStreamReader& reader);
  uint32_t GroupNode(const CValStreamReader& reader, uint8_t kind);
  // Leaves the group just entered (its entry on top of the stack) and skips its items.
  void PassOver(const Entry& entry);
  void Value(const CValStreamReader& reader, CValStreamCursor& cursor);
  void IncludeFile(const CJValue& value, CValStreamCursor& cursor);
  uint32_t NodeForValues(CValStreamCursor& cursor);
  void Notify(uint32_t key);

  CMMValPool& store_;
  std::u16string basePath_;
  uint64_t target_ = 0;
  bool groupsOnly_ = false;
  bool stopAtOuterEnd_ = false;
  bool done_ = false;
  uint32_t d_ = 0;
  uint32_t groupKey_ = 0xC0000000;
  std::vector<Entry> stack_;
  int skipDepth_ = 0;
  SortedIdSet replaced_;
  NodeId wrapperId_{};
  int32_t startItem_ = 0;
  bool startNodeKnown_ = false;
  uint32_t startNode_ = 0;
};
