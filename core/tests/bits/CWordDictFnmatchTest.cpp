// Pattern search against Python's fnmatch.fnmatchcase over a generated word list.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/bits/CWordDict.h"
#include "core/tests/WordListSupport.h"
#include "platform/Utf.h"
#include "tests/support/TempHome.h"

namespace {

// The input holds the number of words, the words and then the patterns, one per line. The script
// prints one line of word indices per pattern, blank when nothing matches, so the n-th output line
// belongs to the n-th pattern. Skipping '' drops the piece that split leaves after the last
// newline, which would otherwise add a line.
constexpr const char* kScript = R"(import fnmatch, sys
lines = open(sys.argv[1], encoding='utf-8').read().split('\n')
count = int(lines[0])
words = lines[1:1 + count]
for pattern in lines[1 + count:]:
    if pattern == '':
        continue
    hits = [str(i) for i, w in enumerate(words) if fnmatch.fnmatchcase(w, pattern)]
    print(' '.join(hits))
)";

// Indices of the words that fnmatch finds for each pattern.
std::vector<std::vector<size_t>> PeerHits(const std::vector<std::u16string>& words,
                                          const std::vector<std::u16string>& patterns) {
  const std::filesystem::path folder = testsupport::MakeScratchFolder("fnmatch");
  std::ofstream(folder / "match.py") << kScript;
  {
    // The inner block closes the file, so all of it is written before the script reads it.
    std::ofstream input(folder / "input.txt", std::ios::binary);
    input << words.size() << "\n";
    for (const auto& w : words) input << platform::Utf16ToUtf8(w) << "\n";
    for (const auto& p : patterns) input << platform::Utf16ToUtf8(p) << "\n";
  }
  const std::string command = "/usr/bin/python3 '" + (folder / "match.py").string() + "' '" +
                              (folder / "input.txt").string() + "'";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string output;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  // A failed script gives an empty list, which the size check in the test reports.
  if (pclose(pipe) != 0) return {};
  std::vector<std::vector<size_t>> hits;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream numbers(line);
    // Added before the numbers are read, so a blank line still counts as a pattern without hits.
    hits.emplace_back();
    for (size_t i; numbers >> i;) hits.back().push_back(i);
  }
  return hits;
}

TEST(CWordDictFnmatchTest, SameHitsAsFnmatch) {
  const std::vector<std::u16string> words = wordlist::TownNames(2000, 3);
  CWordDict dict;
  std::map<WordId, size_t> indexOf;
  // The list has to be free of repeats: AddWord gives a repeated word its old id, so the later
  // index would replace the earlier one, while the script reports both.
  for (size_t i = 0; i < words.size(); ++i) indexOf[dict.AddWord(words[i])] = i;

  // None of these is a bare run of stars and question marks that starts with a star. Match sets
  // every bit for those, also for nodes that are no words, and the check against indexOf would
  // fail.
  const std::vector<std::u16string> base = {
      u"Мо",        u"Мо*",     u"*ск",    u"*?ск",      u"*?[Кк]ир",  u"???",     u"?о",
      u"*о?о",      u"Са[мр]а", u"[МНП]о", u"*[ёЁ]",     u"*-на-Дону", u"*-?",     u"* *",
      u"*?[Мм]оск", u"Моск",    u"М*в*",   u"*ва",       u"Ёл?и",      u"*?ё?",    u"[ТУ]ула",
      u"Ки*ск",     u"*ров*ск", u"Бе*г",   u"?",         u"**ск",      u"*x",      u"Мо[сл]",
      u"*?[Ыы]",    u"*ин*ка",  u"*щ*",    u"[ЧЩ]а",     u"*?*ра",     u"[Ёё]лки", u"*[Цц]",
      u"????????",  u"*?ск*ов", u"*[ая]",  u"Ту[лр]а*?", u"*?-*",      u"*у?ян",   u"По*ск*ое*",
  };
  std::vector<std::u16string> patterns;
  for (const auto& p : base) {
    patterns.push_back(p);         // exact
    patterns.push_back(p + u"*");  // prefix
  }
  const std::vector<std::vector<size_t>> peer = PeerHits(words, patterns);
  ASSERT_EQ(peer.size(), patterns.size()) << "the python3 peer did not answer";

  size_t nonEmpty = 0;
  for (size_t k = 0; k < patterns.size(); ++k) {
    CBitArray result;
    const uint32_t count = dict.Match(patterns[k], result);
    std::vector<size_t> ours;
    for (uint32_t node = 0; node < dict.NodeCount(); ++node) {
      if (!result.Has(node)) continue;
      ASSERT_TRUE(indexOf.count(node)) << platform::Utf16ToUtf8(patterns[k]);
      ours.push_back(indexOf[node]);
    }
    // Hits come in node order, the script's in list order.
    std::sort(ours.begin(), ours.end());
    EXPECT_EQ(ours, peer[k]) << platform::Utf16ToUtf8(patterns[k]);
    EXPECT_EQ(count == 0, ours.empty());
    if (!ours.empty()) ++nonEmpty;
  }
  EXPECT_GT(nonEmpty, patterns.size() / 2);  // the table is not all misses
}

}  // namespace
