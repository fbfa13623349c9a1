#include "ui/dialogs/NameSearch.h"

#include <array>

#include "core/bits/CBitArray.h"
#include "core/bits/CWordDict.h"
#include "ui/dialogs/IAtlasDlg.h"

std::vector<uint32_t> SearchNames(const CWordDict& words, std::u16string_view text,
                                  uint32_t count,
                                  const std::function<int64_t(uint32_t)>& wordOf) {
  const auto patterns = IAtlasDlg::SearchPatterns(text);
  if (!patterns) return {};
  // The starting pattern without its final "*" matches the whole name alone.
  const std::u16string_view starting = patterns->first;
  const std::array<std::u16string_view, 3> groupPatterns = {
      starting.substr(0, starting.size() - 1), starting, patterns->second};
  std::array<CBitArray, 3> matched;
  std::array<bool, 3> found{};
  for (size_t group = 0; group < matched.size(); ++group) {
    found[group] = words.Match(groupPatterns[group], matched[group]) != 0;
  }
  std::array<std::vector<uint32_t>, 3> groups;
  for (uint32_t index = 0; index < count; ++index) {
    const int64_t word = wordOf(index);
    if (word < 0) continue;
    for (size_t group = 0; group < groups.size(); ++group) {
      if (found[group] && matched[group].Has(uint32_t(word))) {
        groups[group].push_back(index);
        break;
      }
    }
  }
  std::vector<uint32_t> result = std::move(groups[0]);
  for (size_t group = 1; group < groups.size(); ++group) {
    result.insert(result.end(), groups[group].begin(), groups[group].end());
  }
  return result;
}
