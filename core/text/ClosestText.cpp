#include "core/text/ClosestText.h"

#include <algorithm>

namespace {

constexpr int kFar = 255;

// The difference of the lengths plus the positions, up to the shorter length, that differ.
size_t Distance(std::u16string_view a, std::u16string_view b) {
  const size_t shorter = std::min(a.size(), b.size());
  size_t distance = std::max(a.size(), b.size()) - shorter;
  for (size_t i = 0; i < shorter; ++i) distance += a[i] != b[i] ? 1 : 0;
  return distance;
}

}  // namespace

stClosestText ClosestText(const std::vector<std::u16string>& texts, std::u16string_view text) {
  stClosestText best;
  for (size_t index = 0; index < texts.size(); ++index) {
    const size_t distance = Distance(texts[index], text);
    if (distance == 0) return {0, index};
    if (distance < size_t(best.distance)) best = {int(distance), index};
  }
  return best;
}
