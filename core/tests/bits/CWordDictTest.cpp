/*
 * Tests a word dictionary kept as a letter tree, from adding and searching words to packing it and
 * passing it through a byte block. A word's id is the index of its end marker, a node with letter
 * 0, and Match sets bits under the same indices, so ids and hits compare directly. A node's
 * children are a run of links in the pool. Parts assembles blocks by hand, both valid and damaged
 * ones. The last tests compare CWordIdCheck with a plain letter-by-letter lookup.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/bits/BitLength.h"
#include "core/bits/CMemoryByteReader.h"
#include "core/bits/CWordDict.h"
#include "core/bits/CWordIdCheck.h"
#include "core/tests/BlockTestSupport.h"
#include "core/tests/WordListSupport.h"
#include "tests/support/TempHome.h"

namespace {

using blocktest::Bytes;
using blocktest::VectorWriter;

// End markers set in `result`.
std::vector<uint32_t> Hits(const CBitArray& result, uint32_t nodes) {
  std::vector<uint32_t> hits;
  // Walks the node range only, since the result can have more bits than there are nodes.
  for (uint32_t i = 0; i < nodes; ++i) {
    if (result.Has(i)) hits.push_back(i);
  }
  return hits;
}

// Ids of the words matching `pattern`.
std::vector<uint32_t> MatchIds(const CWordDict& dict, std::u16string_view pattern) {
  CBitArray result;
  const uint32_t count = dict.Match(pattern, result);
  const std::vector<uint32_t> hits = Hits(result, dict.NodeCount());
  // Compares only whether both are zero, not the exact number. The conversion to std::string cuts
  // letters to one byte and serves the message alone.
  EXPECT_EQ(count == 0, hits.empty()) << std::string(pattern.begin(), pattern.end());
  return hits;
}

std::vector<uint8_t> Saved(const CWordDict& dict) {
  VectorWriter out;
  EXPECT_TRUE(dict.Save(out));
  return out.bytes;
}

bool LoadBytes(CWordDict& dict, const std::vector<uint8_t>& bytes) {
  CMemoryByteReader in(bytes);
  return dict.LoadDataBlob(in);
}

// Checks the state of a dictionary after a failed load.
void ExpectFreshAndEmpty(CWordDict& dict) {
  // The single node is the root. 12 and 4 bytes are the sizes for the unpacked widths: 2 * 32 + 2
  // * 16 = 96 bits for a node and 32 bits for a link.
  EXPECT_EQ(dict.NodeCount(), 1u);
  EXPECT_EQ(dict.WordCount(), 0u);
  EXPECT_EQ(dict.Longest(), 0u);
  EXPECT_EQ(dict.LinkWidth(), 32u);
  EXPECT_EQ(dict.LetterWidth(), 16u);
  EXPECT_EQ(dict.NodeSize(), 12u);
  EXPECT_EQ(dict.LinkSize(), 4u);
  EXPECT_FALSE(dict.UsesLetterTable());
  EXPECT_EQ(dict.Letters().Count(), 0u);
  EXPECT_GE(dict.Letters().BitCount(), 65536u);
  EXPECT_EQ(dict.Pool().Count(), 0u);
  EXPECT_TRUE(MatchIds(dict, u"*").size() > 0);  // every bit, by definition
  EXPECT_TRUE(MatchIds(dict, u"a*").empty());
  EXPECT_TRUE(MatchIds(dict, u"?").empty());
}

TEST(CWordDictTest, AddWordGivesStableIdsAndReadsBack) {
  CWordDict dict;
  const std::u16string words[] = {u"Москва", u"Moscow", u"2024", u"Нью Йорк", u"Ростов-на-Дону",
                                  u"ёлка Ё", u"a",      u"Мос",  u" ",        u"-"};
  std::map<std::u16string, WordId> ids;
  for (const std::u16string& w : words) ids[w] = dict.AddWord(w);
  EXPECT_EQ(dict.WordCount(), std::size(words));
  for (const std::u16string& w : words) {
    EXPECT_EQ(dict.AddWord(w), ids[w]);
    EXPECT_EQ(dict.GetWord(ids[w]), w);
  }
  EXPECT_EQ(dict.WordCount(), std::size(words));
  EXPECT_EQ(dict.Longest(), 15u);  // "Ростов-на-Дону" + 1
  // A zero letter ends the word, so these seven letters count as "Мос"; zero itself is the letter
  // of the end marker.
  EXPECT_EQ(dict.AddWord(std::u16string(u"Мос\0ква", 7)), ids[u"Мос"]);

  EXPECT_EQ(dict.GetWord(0), u"");
  // Ids past the nodes read as an empty word and do not throw.
  EXPECT_EQ(dict.GetWord(dict.NodeCount()), u"");
  EXPECT_EQ(dict.GetWord(0xFFFFFFFFu), u"");
  // A node that is not an end marker reads as the path to it.
  const uint32_t m = dict.FindOrAddChild(0, u'М', false);
  const uint32_t mo = dict.FindOrAddChild(m, u'о', false);
  EXPECT_EQ(dict.GetWord(mo), u"Мо");
}

TEST(CWordDictTest, TheEmptyWord) {
  CWordDict dict;
  // The empty word's end marker hangs directly under the root, so its id differs from 0, the
  // root's own index.
  const WordId empty = dict.AddWord(u"");
  EXPECT_NE(empty, 0u);
  EXPECT_EQ(dict.AddWord(u""), empty);
  EXPECT_EQ(dict.WordCount(), 1u);
  EXPECT_GE(dict.Longest(), 1u);
  EXPECT_EQ(dict.GetWord(empty), u"");
  EXPECT_EQ(dict.Tree().GetField(empty, CArrLett::kParent), 0u);
}

TEST(CWordDictTest, FindOrAddChild) {
  CWordDict dict;
  bool created = false;
  const uint32_t a = dict.FindOrAddChild(0, u'a', true, &created);
  EXPECT_TRUE(created);
  EXPECT_EQ(dict.FindOrAddChild(0, u'a', true, &created), a);
  EXPECT_FALSE(created);
  // 0 means "not found"; it cannot be mistaken for a child, because it is the root.
  EXPECT_EQ(dict.FindOrAddChild(0, u'b', false, &created), 0u);
  EXPECT_FALSE(created);
  EXPECT_EQ(dict.NodeCount(), 2u);
  EXPECT_THROW(dict.FindOrAddChild(7, u'a', false), std::invalid_argument);
  const WordId word = dict.AddWord(u"a");
  // An end marker cannot get children: asking to create one throws, whereas a plain lookup just
  // finds nothing.
  EXPECT_THROW(dict.FindOrAddChild(word, u'b', true), std::invalid_argument);
  EXPECT_EQ(dict.FindOrAddChild(word, u'b', false), 0u);
  // Children stay in letter order whatever the order of adding.
  for (char16_t c : std::u16string(u"zmbyc")) dict.FindOrAddChild(0, c, true);
  std::u16string order;
  // The links of a node lie in the pool from kChildStart on, kChildCount of them, and each is the
  // index of a child node. The root already has 'a', so the five new letters give abcmyz.
  const uint32_t start = dict.Tree().GetField(0, CArrLett::kChildStart);
  for (uint32_t k = 0; k < dict.Tree().GetField(0, CArrLett::kChildCount); ++k) {
    order += char16_t(dict.Tree().GetField(dict.Pool().Get(start + k), CArrLett::kLetter));
  }
  EXPECT_EQ(order, u"abcmyz");
}

TEST(CWordDictTest, WordAndItsPrefix) {
  CWordDict dict;
  const WordId ab = dict.AddWord(u"ab");
  const WordId abc = dict.AddWord(u"abc");
  EXPECT_EQ(MatchIds(dict, u"ab*"), (std::vector<uint32_t>{std::min(ab, abc), std::max(ab, abc)}));
  EXPECT_EQ(MatchIds(dict, u"ab"), (std::vector<uint32_t>{ab}));
  const uint32_t b = dict.FindOrAddChild(dict.FindOrAddChild(0, u'a', false), u'b', false);
  // The two children are the end marker of "ab" and the letter c, which is how a word and a longer
  // one share their path.
  EXPECT_EQ(dict.Tree().GetField(b, CArrLett::kChildCount), 2u);
}

TEST(CWordDictTest, Patterns) {
  CWordDict dict;
  std::map<std::u16string, WordId> id;
  for (const char16_t* w : {u"abc", u"abd", u"xbc", u"ab", u"abcd", u"cab", u"b", u"xxb"}) {
    id[w] = dict.AddWord(w);
  }
  // Sorted because MatchIds gives hits in rising node order; `at` throws on a word that was not
  // added.
  auto ids = [&](std::initializer_list<const char16_t*> words) {
    std::vector<uint32_t> list;
    for (const char16_t* w : words) list.push_back(id.at(w));
    std::sort(list.begin(), list.end());
    return list;
  };
  struct Case {
    const char16_t* pattern;
    std::vector<uint32_t> expected;
  };
  // "*?b" needs a letter before the b, so the word "b" drops out, while "*b" and "**b" both take
  // it. In the same way "ab?*" leaves out "ab". A class with a letter that does not occur still
  // matches through its other letters.
  const Case cases[] = {
      {u"???", ids({u"abc", u"abd", u"xbc", u"cab", u"xxb"})},
      {u"?b?", ids({u"abc", u"abd", u"xbc"})},
      {u"*b", ids({u"ab", u"xxb", u"cab", u"b"})},
      {u"**b", ids({u"ab", u"xxb", u"cab", u"b"})},
      {u"*?b", ids({u"ab", u"xxb", u"cab"})},
      {u"*?b*", ids({u"abc", u"abd", u"xbc", u"ab", u"abcd", u"cab", u"xxb"})},
      {u"a*c", ids({u"abc"})},
      {u"a**c*", ids({u"abc", u"abcd"})},
      {u"[ax]bc", ids({u"abc", u"xbc"})},
      {u"ab[cd", ids({u"abc", u"abd"})},  // a class without "]" runs to the end
      {u"*[cd]", ids({u"abc", u"abd", u"xbc", u"abcd"})},
      {u"[bq]", ids({u"b"})},  // "q" does not occur; "b" does
      {u"abq*", {}},           // "q" does not occur
      {u"[qr]*", {}},
      {u"", {}},
      {u"ab?", ids({u"abc", u"abd"})},
      {u"ab?*", ids({u"abc", u"abd", u"abcd"})},
  };
  for (const Case& c : cases) {
    const std::u16string p = c.pattern;
    EXPECT_EQ(MatchIds(dict, p), c.expected) << std::string(p.begin(), p.end());
  }
}

TEST(CWordDictTest, LeadingStarRunsSetEveryBit) {
  CWordDict dict;
  dict.AddWord(u"ab");
  dict.AddWord(u"c");
  for (const char16_t* p : {u"*", u"**", u"*?", u"*?*?", u"*??"}) {
    CBitArray result;
    // The returned number is the node count and not the two words: for these patterns every node
    // is marked, whether or not a word ends there.
    EXPECT_EQ(dict.Match(p, result), dict.NodeCount());
    EXPECT_EQ(result.Count(), result.BitCount());
    EXPECT_GE(result.BitCount(), dict.NodeCount());
  }
  CBitArray result;
  // Starts with all bits set, so bits left over from an earlier search would show.
  result.Grow(200);
  result.Fill(0xFF);
  EXPECT_EQ(dict.Match(u"q", result), 0u);
  EXPECT_EQ(result.Count(), 0u);  // cleared even when nothing is searched
}

TEST(CWordDictTest, DialogPatterns) {
  CWordDict dict;
  const WordId moskva = dict.AddWord(u"Москва");
  const WordId podmoskovye = dict.AddWord(u"Подмосковье");
  dict.AddWord(u"Мосты");
  EXPECT_EQ(MatchIds(dict, u"Моск*"), (std::vector<uint32_t>{moskva}));
  // The ? needs a letter before the class, which keeps "Москва" out and lets "Подмосковье" in.
  EXPECT_EQ(MatchIds(dict, u"*?[Мм]оск*"), (std::vector<uint32_t>{podmoskovye}));
  // Only the lower case of the typed letter occurs: the class still matches.
  CWordDict lower;
  const WordId mosty = lower.AddWord(u"Мосты");
  lower.AddWord(u"Тула");
  EXPECT_EQ(MatchIds(lower, u"*?[Ыы]*"), (std::vector<uint32_t>{mosty}));
}

TEST(CWordDictTest, PackSaveLoadKeepWordsIdsAndSearches) {
  CWordDict dict;
  std::vector<std::pair<std::u16string, WordId>> words;
  for (const std::u16string& w : wordlist::TownNames(800)) words.emplace_back(w, dict.AddWord(w));
  const std::u16string patterns[] = {u"Мо*", u"*?[Кк]ир*", u"???", u"*ск", u"Са[мр]*", u"*-?"};
  std::vector<std::vector<uint32_t>> before;
  for (const auto& p : patterns) before.push_back(MatchIds(dict, p));
  const uint32_t nodeSize = dict.NodeSize();

  // Pack narrows links and letters and brings a letter table into use, but node numbers stay, so
  // the ids and hits taken before must still hold.
  dict.Pack();
  EXPECT_LT(dict.NodeSize(), nodeSize);
  EXPECT_LT(dict.LinkSize(), 4u);
  EXPECT_LT(dict.Pool().Width(), 32u);
  EXPECT_TRUE(dict.UsesLetterTable());
  for (size_t i = 0; i < std::size(patterns); ++i)
    EXPECT_EQ(MatchIds(dict, patterns[i]), before[i]);

  const std::vector<uint8_t> bytes = Saved(dict);
  dict.Pack();  // already minimal
  EXPECT_EQ(Saved(dict), bytes);

  CWordDict loaded;
  ASSERT_TRUE(LoadBytes(loaded, bytes));
  EXPECT_EQ(loaded.WordCount(), words.size());
  EXPECT_EQ(loaded.NodeSize(), dict.NodeSize());
  for (const auto& [word, id] : words) ASSERT_EQ(loaded.GetWord(id), word);
  for (size_t i = 0; i < std::size(patterns); ++i) {
    EXPECT_EQ(MatchIds(loaded, patterns[i]), before[i]);
  }
  EXPECT_EQ(Saved(loaded), bytes);
}

TEST(CWordDictTest, PackWithoutLettersDoesNothing) {
  CWordDict dict;
  const std::vector<uint8_t> bytes = Saved(dict);
  // Without letters the wide layout stays, and the saved bytes do not change.
  dict.Pack();
  EXPECT_EQ(dict.NodeSize(), 12u);
  EXPECT_EQ(Saved(dict), bytes);
  CWordDict loaded;
  EXPECT_TRUE(LoadBytes(loaded, bytes));
  EXPECT_EQ(loaded.NodeCount(), 1u);
}

TEST(CWordDictTest, AddingToAPackedDictionaryWidensItFirst) {
  CWordDict dict;
  std::vector<std::pair<std::u16string, WordId>> words;
  for (const std::u16string& w : wordlist::TownNames(200)) words.emplace_back(w, dict.AddWord(w));
  dict.Pack();
  CWordDict loaded;
  ASSERT_TRUE(LoadBytes(loaded, Saved(dict)));
  ASSERT_TRUE(loaded.UsesLetterTable());
  // An existing word changes nothing.
  EXPECT_EQ(loaded.AddWord(words[5].first), words[5].second);
  EXPECT_TRUE(loaded.UsesLetterTable());

  // The packed form has no place for letters outside its table, so a new word first brings back
  // 32-bit links and 16-bit letters. Ids survive that change.
  const WordId fresh = loaded.AddWord(u"Жуковский");  // "Ж", "у", "й" are new letters
  EXPECT_FALSE(loaded.UsesLetterTable());
  EXPECT_EQ(loaded.LinkWidth(), 32u);
  EXPECT_EQ(loaded.LetterWidth(), 16u);
  EXPECT_EQ(loaded.Pool().Width(), 32u);
  EXPECT_EQ(loaded.GetWord(fresh), u"Жуковский");
  for (const auto& [word, id] : words) ASSERT_EQ(loaded.GetWord(id), word);
  for (const auto& [word, id] : words) ASSERT_EQ(loaded.AddWord(word), id);
  EXPECT_EQ(loaded.WordCount(), words.size() + 1);
  EXPECT_EQ(MatchIds(loaded, u"Жук*"), (std::vector<uint32_t>{fresh}));

  // Packed again, saved and read back, everything is still there.
  loaded.Pack();
  CWordDict again;
  ASSERT_TRUE(LoadBytes(again, Saved(loaded)));
  EXPECT_EQ(again.GetWord(fresh), u"Жуковский");
  for (const auto& [word, id] : words) ASSERT_EQ(again.GetWord(id), word);
}

TEST(CWordDictTest, PoolRangeAboveTheNodeCountSurvivesPacking) {
  // Add words until the pool's used range needs more bits than the node count.
  CWordDict dict;
  std::vector<std::pair<std::u16string, WordId>> words;
  for (const std::u16string& w : wordlist::TownNames(3000, 11)) {
    words.emplace_back(w, dict.AddWord(w));
    // kChildStart holds a pool position in a field of link width, so that width must cover pool
    // positions as well as node numbers. With 1000 nodes (10 bits) and a pool of 1030 (11 bits),
    // for example, links need 11 bits. Freed runs inside the pool still count in its range, which
    // lets it outgrow the nodes.
    if (BitLength(dict.Pool().Count()) > BitLength(dict.NodeCount())) break;
  }
  // Guards the test itself: the word list could run out before the pool got that large.
  ASSERT_GT(BitLength(dict.Pool().Count()), BitLength(dict.NodeCount()));
  dict.Pack();
  EXPECT_EQ(dict.LinkWidth(), BitLength(dict.Pool().Count()));
  CWordDict loaded;
  ASSERT_TRUE(LoadBytes(loaded, Saved(dict)));
  for (const auto& [word, id] : words) ASSERT_EQ(loaded.GetWord(id), word);
  for (const auto& [word, id] : words) ASSERT_EQ(loaded.AddWord(word), id);
  EXPECT_EQ(loaded.WordCount(), words.size());
}

TEST(CWordDictTest, SaveAndLoadThroughStdioFiles) {
  CWordDict dict;
  for (const std::u16string& w : wordlist::TownNames(50)) dict.AddWord(w);
  dict.Pack();
  const std::filesystem::path path = testsupport::MakeScratchFolder("dict") / "Towns.dic";
  std::FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(dict.Save(out));
  // Closed before the file is opened for reading, so that buffered bytes reach it.
  std::fclose(out);
  std::FILE* in = std::fopen(path.c_str(), "rb");
  ASSERT_NE(in, nullptr);
  CWordDict loaded;
  EXPECT_TRUE(loaded.Load(in));
  std::fclose(in);
  EXPECT_EQ(Saved(loaded), Saved(dict));
  EXPECT_EQ(std::filesystem::file_size(path), Saved(dict).size());
}

TEST(CWordDictTest, ShortWritesGiveFalse) {
  CWordDict dict;
  for (const char16_t* w : {u"ab", u"abc", u"Москва"}) dict.AddWord(w);
  dict.Pack();
  const std::vector<uint8_t> bytes = Saved(dict);
  // The writer's limit runs from 0 to one byte less than the block, so each possible cut-off point
  // is tried once.
  for (size_t limit = 0; limit < bytes.size(); ++limit) {
    VectorWriter out(limit);
    EXPECT_FALSE(dict.Save(out)) << limit;
  }
  EXPECT_EQ(Saved(dict), bytes);
}

// A "DT<" block put together from its parts.
struct Parts {
  // The defaults describe the unpacked form, with 32-bit links and 16-bit letters. Tests change
  // single fields, and nothing in here checks that they agree with each other or with the parts
  // below.
  uint8_t kind = 'U';
  uint32_t version = 2;
  uint32_t longest = 0;
  uint32_t count = 0;
  uint32_t linkWidth = 32;
  uint32_t nodeSize = 12;
  uint32_t letterWidth = 16;
  uint32_t linkSize = 4;
  std::vector<uint8_t> tree;
  std::vector<uint8_t> pool;
  std::vector<uint8_t> letters;
  std::vector<uint8_t> tail;  // flag, table count, table

  std::vector<uint8_t> Block() const {
    Bytes b;
    // This order is the block format: header, tree, pool, letter set, tail, closing tag. Moving a
    // call breaks the hand-built blocks that have to load.
    b.Tag("DT<").U8(kind).U32(version).U32(longest).U32(count).U32(linkWidth).U32(nodeSize);
    b.U32(letterWidth).U32(linkSize).Raw(tree).Raw(pool).Raw(letters).Raw(tail).Tag(">DT");
    return b.data;
  }
};

// One tree node in the order in which CArrLett packs its fields; childStart is a pool position,
// parent a node index.
struct Node {
  uint32_t letter, childCount, childStart, parent;
};

std::vector<uint8_t> TreeBytes(uint32_t linkWidth, uint32_t letterWidth,
                               const std::vector<Node>& nodes) {
  CArrLett tree(linkWidth, letterWidth);
  for (size_t i = 0; i < nodes.size(); ++i) {
    // A new tree already has node 0, so only the nodes after it are added.
    const uint32_t at = i == 0 ? 0 : tree.Add();
    const uint32_t values[4] = {nodes[i].letter, nodes[i].childCount, nodes[i].childStart,
                                nodes[i].parent};
    tree.Pack(at, values);
  }
  VectorWriter out;
  EXPECT_TRUE(tree.WriteBlock(out));
  return out.bytes;
}

std::vector<uint8_t> PoolBytes(uint32_t width, const std::vector<uint32_t>& links,
                               const std::vector<stRun>& freeRuns = {}, bool zeroFlag = true) {
  // Links are written first and runs freed afterwards, so with zeroFlag off a freed link keeps its
  // value. A freed run at the end would shorten the pool.
  CPoolBits pool(width, 0, zeroFlag);
  pool.Allocate(uint32_t(links.size()));
  for (size_t i = 0; i < links.size(); ++i) pool.Set(uint32_t(i), links[i]);
  for (const stRun& run : freeRuns) pool.Free(run.start, run.length);
  VectorWriter out;
  EXPECT_TRUE(pool.WriteBlock(out));
  return out.bytes;
}

// 8193 bytes are 65544 bits, enough for all 16-bit letters. Grow takes the highest bit index,
// hence the - 1.
std::vector<uint8_t> LetterBytes(std::u16string letters, uint32_t bytes = 8193) {
  CBitArray set;
  set.Grow(bytes * 8 - 1);
  for (char16_t c : letters) set.Set(c);
  VectorWriter out;
  EXPECT_TRUE(set.WriteBlock(out));
  return out.bytes;
}

// {ab, abc} by hand: 0 root, 1 a, 2 b, 3 end of ab, 4 c, 5 end of abc.
std::vector<Node> AbNodes() {
  // To be read with the links {1, 2, 3, 4, 5} of AbParts: b has two children from position 2 on,
  // links 3 and 4, which are the end marker and c. The run of c at position 4 holds link 5.
  return {{0, 1, 0, 0}, {'a', 1, 1, 0}, {'b', 2, 2, 1}, {0, 0, 0, 2}, {'c', 1, 4, 2}, {0, 0, 0, 4}};
}

Parts AbParts() {
  Parts p;
  // The longest word counts its end marker: 3 letters + 1.
  p.longest = 4;
  p.count = 2;
  p.tree = TreeBytes(32, 16, AbNodes());
  p.pool = PoolBytes(32, {1, 2, 3, 4, 5});
  // The end marker's letter 0 belongs to the set too. It is appended as a character, because a
  // zero inside the literal would end the string there.
  p.letters = LetterBytes(std::u16string(u"abc") + u'\0');
  p.tail = {0};
  return p;
}

TEST(CWordDictTest, HandBuiltBlockLoads) {
  CWordDict dict;
  ASSERT_TRUE(LoadBytes(dict, AbParts().Block()));
  EXPECT_EQ(dict.GetWord(3), u"ab");
  EXPECT_EQ(dict.GetWord(5), u"abc");
  EXPECT_EQ(MatchIds(dict, u"ab*"), (std::vector<uint32_t>{3, 5}));
  EXPECT_EQ(dict.AddWord(u"abc"), 5u);
}

// The older form: 8-bit letters in code page 1251, a letter table in byte order.
Parts AFormParts() {
  // Table positions: 0 end, 1 "–" (0x96), 2 "ё" (0xB8), 3 "а" (0xE0), 4 "б" (0xE1), 5 "ж" (0xE6).
  // Words "ёж" (end marker 3) and "а–б" (end marker 7); runs ordered by position.
  Parts p;
  p.kind = 'A';
  p.version = 1;
  p.longest = 4;
  p.count = 2;
  // Nodes take 2 * 4 + 2 * 3 = 14 bits, so 2 bytes. Links in the pool are 3 bits wide, just enough
  // for node 7.
  p.linkWidth = 4;
  p.letterWidth = 3;
  p.nodeSize = 2;
  p.linkSize = 1;
  p.tree = TreeBytes(4, 3,
                     {{0, 2, 0, 0},
                      {2, 1, 2, 0},
                      {5, 1, 3, 1},
                      {0, 0, 0, 2},
                      {3, 1, 4, 0},
                      {1, 1, 5, 4},
                      {4, 1, 6, 5},
                      {0, 0, 0, 6}});
  // The root's links are 1 (ё) and 4 (а). From there links 2 and 3 complete "ёж", and 5, 6 and 7
  // complete "а–б".
  p.pool = PoolBytes(3, {1, 4, 2, 3, 5, 6, 7});
  // 32 bytes are 256 bits, one for each code page byte. None is set, yet the loaded dictionary
  // must know its letters, so they have to come from the table.
  p.letters = LetterBytes(u"", 32);
  p.tail = Bytes()
               .U8(1)
               .U32(6)
               .Tag("SA<")
               .U32(6)
               .Raw({0x00, 0x96, 0xB8, 0xE0, 0xE1, 0xE6})
               .Tag(">SA")
               .data;
  return p;
}

TEST(CWordDictTest, OlderFormWithCodePageLetters) {
  CWordDict dict;
  ASSERT_TRUE(LoadBytes(dict, AFormParts().Block()));
  EXPECT_TRUE(dict.UsesLetterTable());
  // Table bytes become UTF-16 letters at the same positions; position 0 stays the end marker.
  EXPECT_EQ(dict.LetterTable(), (std::vector<char16_t>{0, u'–', u'ё', u'а', u'б', u'ж'}));
  EXPECT_TRUE(dict.Letters().Has(u'ё'));
  EXPECT_TRUE(dict.Letters().Has(u'–'));
  EXPECT_GE(dict.Letters().BitCount(), 65536u);
  EXPECT_EQ(dict.GetWord(3), u"ёж");
  EXPECT_EQ(dict.GetWord(7), u"а–б");
  EXPECT_EQ(MatchIds(dict, u"ё*"), (std::vector<uint32_t>{3}));
  EXPECT_EQ(MatchIds(dict, u"а–б"), (std::vector<uint32_t>{7}));
  EXPECT_EQ(MatchIds(dict, u"*–*"), (std::vector<uint32_t>{7}));
  EXPECT_EQ(MatchIds(dict, u"*?[жщ]"), (std::vector<uint32_t>{3}));
  EXPECT_EQ(MatchIds(dict, u"???"), (std::vector<uint32_t>{7}));
  EXPECT_EQ(dict.FindOrAddChild(0, u'а', false), 4u);

  // Adding to it keeps the ids and puts the runs in letter order.
  const WordId fresh = dict.AddWord(u"ёлка");
  EXPECT_FALSE(dict.UsesLetterTable());
  EXPECT_EQ(dict.GetWord(3), u"ёж");
  EXPECT_EQ(dict.GetWord(7), u"а–б");
  EXPECT_EQ(dict.GetWord(fresh), u"ёлка");
  EXPECT_EQ(dict.AddWord(u"а–б"), 7u);
  EXPECT_EQ(dict.AddWord(u"ёж"), 3u);
  EXPECT_EQ(dict.WordCount(), 3u);
  EXPECT_EQ(MatchIds(dict, u"ё*").size(), 2u);
}

TEST(CWordDictTest, DamagedBlocksLeaveAnEmptyDictionary) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  // Each case starts from a fresh valid block and changes it, so a refusal can be put down to that
  // change.
  auto add = [&](const char* name, auto change) {
    Parts p = AbParts();
    change(p);
    cases.push_back({name, p.Block()});
  };
  auto nodes = [](auto change) {
    std::vector<Node> n = AbNodes();
    change(n);
    return TreeBytes(32, 16, n);
  };
  add("kind X", [](Parts& p) { p.kind = 'X'; });
  add("U with version 1", [](Parts& p) { p.version = 1; });
  add("link width 0", [](Parts& p) { p.linkWidth = 0; });
  add("link width 33", [](Parts& p) { p.linkWidth = 33; });
  add("letter width 0", [](Parts& p) { p.letterWidth = 0; });
  add("letter width 33", [](Parts& p) { p.letterWidth = 33; });
  add("node size", [](Parts& p) { p.nodeSize = 11; });
  add("link size 0", [](Parts& p) { p.linkSize = 0; });
  // Node size 8 fits 16-bit links and letters (64 bits), so the header agrees with itself and only
  // the tree's own widths contradict it.
  add("header widths differ from the tree's", [](Parts& p) {
    p.linkWidth = 16;
    p.nodeSize = 8;
  });
  add("child index at the node count", [](Parts& p) { p.pool = PoolBytes(32, {1, 2, 3, 4, 6}); });
  add("root as a child", [](Parts& p) { p.pool = PoolBytes(32, {1, 2, 3, 4, 0}); });
  // The run of c now starts at position 0, whose link is 1, so node a hangs under both the root
  // and c.
  add("child reached twice",
      [&](Parts& p) { p.tree = nodes([](std::vector<Node>& n) { n[4].childStart = 0; }); });
  add("parent cycle",
      [&](Parts& p) { p.tree = nodes([](std::vector<Node>& n) { n[1].parent = 2; }); });
  add("self parent",
      [&](Parts& p) { p.tree = nodes([](std::vector<Node>& n) { n[4].parent = 4; }); });
  // The path a, b, end, c, end has five nodes, so longest is raised to 5 to keep the length from
  // being the reason for the refusal.
  add("end marker with children", [&](Parts& p) {
    p.longest = 5;
    p.tree = nodes([](std::vector<Node>& n) {
      n[2].childCount = 1;  // b -> end of ab -> c -> end
      n[3] = {0, 1, 3, 2};
      n[4].parent = 3;
    });
  });
  add("child run past the pool",
      [&](Parts& p) { p.tree = nodes([](std::vector<Node>& n) { n[4].childStart = 5; }); });
  add("huge child count",
      [&](Parts& p) { p.tree = nodes([](std::vector<Node>& n) { n[0].childCount = 0xFFFF; }); });
  // Node 6 names c as its parent, but no link in the pool leads to it.
  add("unreached node", [&](Parts& p) {
    std::vector<Node> n = AbNodes();
    n.push_back({'d', 0, 0, 4});
    p.tree = TreeBytes(32, 16, n);
  });
  // Position 4 holds c's only link. The two extra links keep the freed run away from the end,
  // where Free would just shorten the pool, and zeroFlag off keeps link 5 readable.
  add("free run over a live link", [](Parts& p) {
    p.pool = PoolBytes(32, {1, 2, 3, 4, 5, 9, 9}, {{4, 1}}, false);
  });
  add("longest too large", [](Parts& p) { p.longest = 0xFFFFFFFF; });
  add("longest too small", [](Parts& p) { p.longest = 3; });
  add("letter not in the letter set",
      [](Parts& p) { p.letters = LetterBytes(std::u16string(u"ab") + u'\0'); });
  // Counted back from the end of the tree's bytes, so the place fits only these six 12-byte nodes;
  // a change to AbNodes has to move it.
  add("node count above the data", [](Parts& p) { p.tree[p.tree.size() - 83] = 7; });
  add("huge letter set", [](Parts& p) {
    p.letters = Bytes().Tag("BA<").U32(0xFFFFFFFF).Raw({1, 2, 3}).data;
  });
  add("flag 2", [](Parts& p) { p.tail = {2}; });
  add("table count differs", [](Parts& p) {
    p.tail = Bytes().U8(1).U32(2).Tag("SA<").U32(3).U16(0).U16('a').U16('b').Tag(">SA").data;
  });
  add("table letter twice", [](Parts& p) {
    p.tail = Bytes().U8(1).U32(3).Tag("SA<").U32(3).U16(0).U16('a').U16('a').Tag(">SA").data;
  });
  // The table has positions 0 and 1 only, but the nodes hold letters such as 97 for 'a'.
  add("letter field outside the table", [](Parts& p) {
    p.tail = Bytes().U8(1).U32(2).Tag("SA<").U32(2).U16(0).U16('a').Tag(">SA").data;
  });
  add("huge table", [](Parts& p) {
    p.tail = Bytes().U8(1).U32(0xFFFFFFFF).Tag("SA<").U32(0xFFFFFFFF).U16(0).data;
  });
  // Block still appends its own tag, so the bytes after the flag read >D>DT, and the first three
  // of them are not the closing tag.
  add("closing tag", [](Parts& p) { p.tail = {0, '>', 'D'}; });

  for (const Case& c : cases) {
    CWordDict dict;
    // Starts from a packed dictionary with a word in it, so a failed load must also drop the old
    // content and the narrow widths.
    dict.AddWord(u"x");
    dict.Pack();
    EXPECT_FALSE(LoadBytes(dict, c.bytes)) << c.name;
    ExpectFreshAndEmpty(dict);
    dict.Clear();
    EXPECT_EQ(dict.LinkWidth(), 32u);
    EXPECT_EQ(dict.AddWord(u"ab"), 3u) << c.name;
    EXPECT_EQ(dict.GetWord(3), u"ab");
  }
}

TEST(CWordDictTest, EveryPrefixOfValidBlocksFails) {
  CWordDict source;
  for (const std::u16string& w : wordlist::TownNames(40)) source.AddWord(w);
  const std::vector<uint8_t> wide = Saved(source);
  source.Pack();
  // `wide` was saved before Pack, so the unpacked, the packed and the older form are all cut at
  // each length.
  for (const std::vector<uint8_t>& bytes : {wide, Saved(source), AFormParts().Block()}) {
    CWordDict check;
    ASSERT_TRUE(LoadBytes(check, bytes));
    for (size_t n = 0; n < bytes.size(); ++n) {
      CWordDict dict;
      CMemoryByteReader in(std::span(bytes.data(), n));
      ASSERT_FALSE(dict.LoadDataBlob(in)) << n;
      ASSERT_EQ(dict.NodeCount(), 1u);
      ASSERT_EQ(dict.LinkWidth(), 32u);
    }
  }
}

TEST(CWordDictTest, ClearKeepsTheWidthsAndFreeStartsOver) {
  CWordDict dict;
  for (const std::u16string& w : wordlist::TownNames(30)) dict.AddWord(w);
  dict.Pack();
  const uint32_t link = dict.LinkWidth();
  dict.Clear();
  EXPECT_EQ(dict.NodeCount(), 1u);
  EXPECT_EQ(dict.WordCount(), 0u);
  // Clear drops the content and the letter table but leaves the narrow widths, and AddWord must
  // work from that state. Free goes back to 32-bit links.
  EXPECT_EQ(dict.LinkWidth(), link);
  EXPECT_EQ(dict.Letters().Count(), 0u);
  EXPECT_FALSE(dict.UsesLetterTable());
  const WordId id = dict.AddWord(u"Тула");
  EXPECT_EQ(dict.GetWord(id), u"Тула");
  dict.Free();
  EXPECT_EQ(dict.NodeCount(), 1u);
  EXPECT_EQ(dict.LinkWidth(), 32u);
  EXPECT_EQ(dict.GetWord(id), u"");
}

// Whether the lookup of the word GetWord spells for `id` finds `id` again.
bool LookupFindsAgain(CWordDict& dict, WordId id) {
  if (id == 0 || id >= dict.NodeCount()) return false;
  const std::u16string word(dict.GetWord(id));
  uint32_t node = 0;
  for (char16_t letter : word) {
    node = dict.FindOrAddChild(node, letter, false);
    if (node == 0) return false;
  }
  // GetWord also spells the path to a node that is no end marker. The last step therefore asks for
  // the child with letter 0 and compares its index with `id`, which only a reachable end marker
  // passes.
  return dict.FindOrAddChild(node, 0, false) == id;
}

// The check agrees with the lookup for every id (and a few past the nodes), whatever the
// order of the questions; gives the ids that are words.
std::vector<WordId> ExpectCheckAgrees(CWordDict& dict) {
  std::vector<WordId> ids;
  for (WordId id = 0; id < dict.NodeCount() + 3; ++id) ids.push_back(id);
  std::vector<WordId> words;
  for (WordId id : ids) {
    if (LookupFindsAgain(dict, id)) words.push_back(id);
  }
  // Rising, falling and shuffled with a fixed seed. Each order gets a new check object, so its
  // answers cannot lean on questions from an earlier order.
  std::vector<std::vector<WordId>> orders{ids, {ids.rbegin(), ids.rend()}, ids};
  std::shuffle(orders[2].begin(), orders[2].end(), std::mt19937(5));
  for (const std::vector<WordId>& order : orders) {
    CWordIdCheck check(dict);
    for (WordId id : order) {
      // `words` is in rising order because `ids` is, which binary_search requires.
      const bool word = std::binary_search(words.begin(), words.end(), id);
      EXPECT_EQ(check.IsWord(id), word) << "id " << id;
      if (word) {
        EXPECT_EQ(check.IsEmpty(id), dict.GetWord(id).empty()) << "id " << id;
      }
    }
  }
  return words;
}

TEST(CWordDictTest, WordIdCheckAgreesWithTheLookupOnBuiltAndPackedDictionaries) {
  CWordDict dict;
  std::vector<WordId> added{dict.AddWord(u""), dict.AddWord(u"Мо"), dict.AddWord(u"Москва")};
  for (const std::u16string& w : wordlist::TownNames(300)) added.push_back(dict.AddWord(w));
  std::sort(added.begin(), added.end());
  // The generated names may repeat words added by hand, and a repeat gives the same id.
  added.erase(std::unique(added.begin(), added.end()), added.end());
  EXPECT_EQ(ExpectCheckAgrees(dict), added);

  dict.Pack();
  ASSERT_TRUE(dict.UsesLetterTable());
  EXPECT_EQ(ExpectCheckAgrees(dict), added);
  CWordDict loaded;
  ASSERT_TRUE(LoadBytes(loaded, Saved(dict)));
  EXPECT_EQ(ExpectCheckAgrees(loaded), added);

  CWordDict older;
  ASSERT_TRUE(LoadBytes(older, AFormParts().Block()));
  EXPECT_EQ(ExpectCheckAgrees(older), (std::vector<WordId>{3, 7}));
}

TEST(CWordDictTest, WordIdCheckRefusesWordsTheLookupCannotReach) {
  // Root run out of letter order: "b" (end 2) is missed by the search, "a" (end 4) found;
  // "bc" (end 6) lies below the missed node.
  Parts unordered;
  unordered.longest = 3;
  unordered.count = 3;
  // In the root's run node 1 (b) comes before node 3 (a). The block still loads, so the order of
  // letters is left to the check and the lookup to deal with.
  unordered.tree = TreeBytes(32, 16,
                             {{0, 2, 0, 0},
                              {'b', 2, 2, 0},
                              {0, 0, 0, 1},
                              {'a', 1, 4, 0},
                              {0, 0, 0, 3},
                              {'c', 1, 5, 1},
                              {0, 0, 0, 5}});
  unordered.pool = PoolBytes(32, {1, 3, 2, 5, 4, 6});
  unordered.letters = LetterBytes(std::u16string(u"abc") + u'\0');
  unordered.tail = {0};
  CWordDict dict;
  ASSERT_TRUE(LoadBytes(dict, unordered.Block()));
  EXPECT_EQ(ExpectCheckAgrees(dict), (std::vector<WordId>{4}));

  // The same letter twice under the root: the search finds the second one only.
  Parts twice = unordered;
  // Ids 2 and 4 both spell "a". The lookup arrives at node 3 and so at id 4, while "ac" (end 6)
  // hangs under the other a, node 1, and is not reached.
  twice.tree = TreeBytes(32, 16,
                         {{0, 2, 0, 0},
                          {'a', 2, 2, 0},
                          {0, 0, 0, 1},
                          {'a', 1, 4, 0},
                          {0, 0, 0, 3},
                          {'c', 1, 5, 1},
                          {0, 0, 0, 5}});
  twice.letters = LetterBytes(std::u16string(u"ac") + u'\0');
  CWordDict doubled;
  ASSERT_TRUE(LoadBytes(doubled, twice.Block()));
  EXPECT_EQ(ExpectCheckAgrees(doubled), (std::vector<WordId>{4}));
}

}  // namespace
