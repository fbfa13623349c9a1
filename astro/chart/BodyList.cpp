/*
 * Keeps body codes in a vector whose front is the head of the chain. Duplicates are allowed, and
 * work at the front shifts the remaining codes.
 */
#include "astro/chart/BodyList.h"

#include <algorithm>

#include "astro/chart/AstroIds.h"

void BodyList::PushBack(uint8_t planet) { bodies_.push_back(planet); }

void BodyList::PushFront(uint8_t planet) { bodies_.insert(bodies_.begin(), planet); }

uint8_t BodyList::PopFront() {
  if (bodies_.empty()) return kNoPlanet;
  const uint8_t first = bodies_.front();
  bodies_.erase(bodies_.begin());
  return first;
}

int BodyList::Find(uint8_t planet) const {
  const auto it = std::find(bodies_.begin(), bodies_.end(), planet);
  return it == bodies_.end() ? -1 : static_cast<int>(it - bodies_.begin());
}

uint8_t BodyList::At(int position) const {
  if (position < 0 || position >= Size()) return kNoPlanet;
  return bodies_[position];
}

void BodyList::RotateLeft(int times) {
  if (times <= 0 || bodies_.empty()) return;
  // Whole turns drop out: 7 steps on 3 bodies move one. The empty check above also prevents a
  // modulo by zero.
  std::rotate(bodies_.begin(), bodies_.begin() + times % Size(), bodies_.end());
}

void BodyList::RotateRight(int times) {
  if (times <= 0 || bodies_.empty()) return;
  // A multiple of the size makes the pivot end(), which leaves the order unchanged.
  std::rotate(bodies_.begin(), bodies_.end() - times % Size(), bodies_.end());
}
