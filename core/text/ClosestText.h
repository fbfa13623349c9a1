#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The entry of a text list nearest to a text.
struct stClosestText {
  int distance = 255;  // the length difference plus the differing positions; 255 for none
  size_t index = 0;    // the entry's index in the list
};

// The entry of `texts` closest to `text`: the smallest distance below 255, the earliest on
// ties; an exact match ends the search with 0. An empty list gives 255; when every distance is
// 255 or more the first entry is given with 255.
stClosestText ClosestText(const std::vector<std::u16string>& texts, std::u16string_view text);
