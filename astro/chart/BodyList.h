#pragma once

#include <cstdint>
#include <vector>

// An ordered list of body codes: a ruler chain or a cycle of the formula.
class BodyList {
 public:
  // Number of bodies.
  int Size() const { return static_cast<int>(bodies_.size()); }
  bool Empty() const { return bodies_.empty(); }

  void PushBack(uint8_t planet);
  void PushFront(uint8_t planet);

  // Removes and returns the first body; 127 when the list is empty.
  uint8_t PopFront();

  // Position of the first occurrence of a body; -1 when absent.
  int Find(uint8_t planet) const;

  // Body at a position; 127 when out of range.
  uint8_t At(int position) const;

  void Clear() { bodies_.clear(); }

  // Moves the first body to the end, `times` times; nothing for 0 or less.
  void RotateLeft(int times);

  // Moves the last body to the front, `times` times; nothing for 0 or less.
  void RotateRight(int times);

  bool operator==(const BodyList&) const = default;

 private:
  std::vector<uint8_t> bodies_;
};
