#pragma once

// Deterministic word lists for the dictionary tests and benchmarks.

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace wordlist {

// `count` distinct town-like names from Cyrillic syllables, with some blanks, hyphens and
// digits; the same list for the same seed.
inline std::vector<std::u16string> TownNames(size_t count, uint32_t seed = 7) {
  static const char16_t* const kSyllables[] = {
      u"Мо", u"ск", u"ва", u"По",  u"дл", u"ес", u"ка", u"ро", u"ев", u"ин", u"а",  u"ый",
      u"Но", u"во", u"го", u"род", u"Са", u"ма", u"ра", u"Ёл", u"ки", u"ё",  u"ул", u"ян",
      u"Бе", u"лг", u"Ки", u"ров", u"ск", u"ое", u"Ту", u"ла", u"Ор", u"ёл", u"Ча", u"ща"};
  constexpr size_t kSyllableCount = sizeof(kSyllables) / sizeof(kSyllables[0]);
  std::mt19937 random(seed);
  std::set<std::u16string> seen;
  std::vector<std::u16string> words;
  while (words.size() < count) {
    std::u16string word;
    const size_t parts = 1 + random() % 5;
    for (size_t k = 0; k < parts; ++k) word += kSyllables[random() % kSyllableCount];
    switch (random() % 16) {
      case 0:
        word += u"-на-Дону";
        break;
      case 1:
        word += u" ";
        word += kSyllables[random() % kSyllableCount];
        break;
      case 2:
        word += u"-";
        word += char16_t(u'1' + random() % 9);
        break;
      default:
        break;
    }
    if (seen.insert(word).second) words.push_back(word);
  }
  return words;
}

}  // namespace wordlist
