#pragma once

#include <cstdint>
#include <vector>

#include "core/bits/CWordDict.h"

// Answers, for many ids of one dictionary, whether each is a word id: whether the word that
// GetWord spells for it leads back to it by the word lookup. Each node's path is checked once,
// so ids whose words share beginnings cost little more than their own ends. The dictionary
// must not change while the check is in use.
class CWordIdCheck {
 public:
  // Checks ids of `dict`, whose tree is sound (as Load and AddWord leave it).
  explicit CWordIdCheck(const CWordDict& dict);

  // Whether `id` is the id of a word: 0, ids outside the nodes and nodes that are no end marker
  // found again by the lookup of their word give false.
  bool IsWord(WordId id);
  // Whether the word id `id` is that of the empty word.
  bool IsEmpty(WordId id) const;

 private:
  // Whether every node from the root down to `node` is the one the lookup of its letter finds
  // below its parent, none of them an end marker.
  bool LeadsDown(uint32_t node);

  const CWordDict& dict_;
  std::vector<uint8_t> known_;  // per node: 0 not checked yet, 1 leads down, 2 does not
  std::vector<uint32_t> path_;  // nodes still to check, the deepest first
};
