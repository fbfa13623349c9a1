#pragma once

#include <cstdint>
#include <span>

#include "core/bits/CArrRec.h"

// Node array of a letter tree: four fields per node (letter, child count, child start, parent);
// element 0 is the root.
class CArrLett final : public CArrRec {
 public:
  // Field indices of a node.
  enum Field : uint32_t { kLetter = 0, kChildCount = 1, kChildStart = 2, kParent = 3 };

  // A tree holding only the root; links of `linkWidth` bits, letters and child counts of
  // `letterWidth` bits (both 1 to 32, else std::invalid_argument).
  CArrLett(uint32_t linkWidth, uint32_t letterWidth);

  // Resets to the root alone (same as Reset).
  void Clear() override;
  // Reads an "AR<" block that must hold the four node fields; on damage false and no nodes.
  bool ReadBlock(CByteReader& in) override;

  // Unpacks node `i` into the value row and returns it.
  std::span<const uint32_t> Unpack(uint32_t i);
  // Packs `values` (the value row when empty) into node `i`.
  void Pack(uint32_t i, std::span<const uint32_t> values = {});
  // Node `i` gets `letter` and `parent`, with child count and child start 0.
  void SetNode(uint32_t i, uint32_t letter, uint32_t parent);
  // Field `f` of node `i`; inline, as the tree walks read little else.
  uint32_t GetField(uint32_t i, uint32_t f) const { return Layout().GetField(Node(i), f); }
  // Leaves only the root, all fields zero.
  void Reset();

  // Bits of the child start and parent fields.
  uint32_t LinkWidth() const;
  // Bits of the letter and child count fields.
  uint32_t LetterWidth() const;

 private:
  const uint8_t* Node(uint32_t i) const {
    const uint8_t* node = ElementAt(i);
    if (node == nullptr) ThrowBadNode();
    return node;
  }
  [[noreturn]] static void ThrowBadNode();
};
