#include "core/bits/CArrLett.h"

#include <stdexcept>

CArrLett::CArrLett(uint32_t linkWidth, uint32_t letterWidth) : CArrRec(true) {
  if (!AddField(letterWidth) || !AddField(letterWidth) || !AddField(linkWidth) ||
      !AddField(linkWidth)) {
    throw std::invalid_argument("CArrLett: field width outside 1..32");
  }
  Reset();
}

void CArrLett::Clear() { Reset(); }

bool CArrLett::ReadBlock(CByteReader& in) {
  if (!CArrRec::ReadBlock(in)) return false;
  const cRec& layout = Layout();
  if (layout.FieldCount() == 4 && layout.Field(kChildCount).width == layout.Field(kLetter).width &&
      layout.Field(kParent).width == layout.Field(kChildStart).width) {
    return true;
  }
  CArrRec::Clear();
  return false;
}

void CArrLett::ThrowBadNode() { throw std::invalid_argument("CArrLett: node index out of range"); }

std::span<const uint32_t> CArrLett::Unpack(uint32_t i) {
  const uint8_t* node = Node(i);
  Layout().UnpackRecord(node, Values());
  return Values();
}

void CArrLett::Pack(uint32_t i, std::span<const uint32_t> values) {
  Node(i);
  Layout().PackRecord(ElementAt(i), values.empty() ? std::span<const uint32_t>(Values()) : values);
}

void CArrLett::SetNode(uint32_t i, uint32_t letter, uint32_t parent) {
  const uint32_t values[4] = {letter, 0, 0, parent};
  Pack(i, values);
}

void CArrLett::Reset() {
  SetCount(0);
  if (Capacity() < 2) Reserve(Capacity() + 16);
  const uint32_t root = Add();
  const uint32_t zeros[4] = {0, 0, 0, 0};
  Pack(root, zeros);
}

uint32_t CArrLett::LinkWidth() const { return Layout().Field(kChildStart).width; }

uint32_t CArrLett::LetterWidth() const { return Layout().Field(kLetter).width; }
