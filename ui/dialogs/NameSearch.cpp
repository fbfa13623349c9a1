#include "ui/dialogs/NameSearch.h"

#include "core/bits/CBitArray.h"
#include "core/bits/CWordDict.h"
#include "ui/dialogs/IAtlasDlg.h"

std::vector<uint32_t> SearchNames(const CWordDict& words, std::u16string_view text,
                                  uint32_t count,
                                  const std::function<int64_t(uint32_t)>& wordOf) {
  const auto patterns = IAtlasDlg::SearchPatterns(text);
  if (!patterns) return {};
  CBitArray prefixWords, innerWords;
  const bool prefixFound = words.Match(patterns->first, prefixWords) != 0;
  const bool innerFound = words.Match(patterns->second, innerWords) != 0;
  std::vector<uint32_t> starting, holding;
  for (uint32_t index = 0; index < count; ++index) {
    const int64_t word = wordOf(index);
    if (word < 0) continue;
    if (prefixFound && prefixWords.Has(uint32_t(word))) {
      starting.push_back(index);
    } else if (innerFound && innerWords.Has(uint32_t(word))) {
      holding.push_back(index);
    }
  }
  starting.insert(starting.end(), holding.begin(), holding.end());
  return starting;
}
