#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class CWordDict;

// The items 0 .. `count` - 1 whose name word (`wordOf`; negative: none) in `words` matches the
// typed `text` as the atlas search matches it, letter case and «е»/«ё» alike: those whose name is
// the text first, then those whose name starts with it, then those that hold it after their first
// letter, each group in item order. Empty for a text the search does not take (fewer than three
// letters).
std::vector<uint32_t> SearchNames(const CWordDict& words, std::u16string_view text,
                                  uint32_t count,
                                  const std::function<int64_t(uint32_t)>& wordOf);
