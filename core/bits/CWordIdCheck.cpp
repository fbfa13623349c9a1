/*
 * Decides whether a node id is one the word lookup would return, by climbing parents to a node
 * already judged, settling the climbed nodes from the top down and keeping each verdict in known_
 * for later ids.
 */
#include "core/bits/CWordIdCheck.h"

namespace {

constexpr uint8_t kUnknown = 0;
constexpr uint8_t kLeads = 1;
constexpr uint8_t kBroken = 2;

}  // namespace

CWordIdCheck::CWordIdCheck(const CWordDict& dict) : dict_(dict), known_(dict.NodeCount(), 0) {
  if (!known_.empty()) known_[0] = kLeads;
}

bool CWordIdCheck::IsWord(WordId id) {
  if (id == 0 || id >= known_.size() || dict_.NodeLetter(id) != 0) return false;
  const uint32_t parent = dict_.NodeParent(id);
  return parent < known_.size() && LeadsDown(parent) && dict_.ChildWithLetter(parent, 0) == id;
}

bool CWordIdCheck::IsEmpty(WordId id) const { return dict_.NodeParent(id) == 0; }

bool CWordIdCheck::LeadsDown(uint32_t node) {
  path_.clear();
  const size_t nodes = known_.size();
  while (node < nodes && known_[node] == kUnknown && path_.size() < nodes) {
    path_.push_back(node);
    node = dict_.NodeParent(node);
  }
  // A parent outside the tree, or a walk longer than the tree has nodes, is no path.
  const uint8_t reached = node < nodes ? known_[node] : kUnknown;
  uint8_t state = reached == kUnknown ? kBroken : reached;
  // Goes from the node nearest the root to the deepest, since a node can lead down only when its
  // parent does; once one fails, everything below it on the path is marked broken too.
  for (auto it = path_.rbegin(); it != path_.rend(); ++it) {
    const uint32_t step = *it;
    if (state == kLeads) {
      const char16_t letter = dict_.NodeLetter(step);
      if (letter == 0 || dict_.ChildWithLetter(dict_.NodeParent(step), letter) != step) {
        state = kBroken;
      }
    }
    known_[step] = state;
  }
  return state == kLeads;
}
