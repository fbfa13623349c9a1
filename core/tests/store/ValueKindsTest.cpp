/*
 * Pins down the mappings between value kinds, their three-letter names and the numeric type codes,
 * then how keys are cut from text, sized and written as bytes. The code tables are checked over
 * their whole input range against maps written out here, so a changed entry shows up even for a
 * code that has no kind of its own. Most checks are pure functions; the last part also makes a
 * node in the pool to compare its id.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "core/memory/StoreLock.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeIds.h"
#include "core/store/ValueKinds.h"
#include "core/store/enS.h"

namespace {

TEST(ValueKindsTest, KindNames) {
  EXPECT_EQ(KindFromName(u"STR"), 's');
  EXPECT_EQ(KindFromName(u"str"), 's');
  EXPECT_EQ(KindFromName(u"Obj"), 'o');
  EXPECT_EQ(KindFromName(u"xyz"), 0);
  // A name must match in full; a prefix of STR gives 0.
  EXPECT_EQ(KindFromName(u"st"), 0);
  // Letters without a name are skipped, and the rest must survive the trip from kind to name and
  // back.
  for (uint8_t kind = 'a'; kind <= 'z'; ++kind) {
    if (!KindName(kind).empty()) {
      EXPECT_EQ(KindFromName(KindName(kind)), kind);
    }
  }
  EXPECT_EQ(KindLower('S'), 's');
  EXPECT_EQ(KindLower('s'), 's');
  // Kind 0 counts as a node kind but not as a set one, so the two predicates differ here.
  EXPECT_TRUE(IsNodeKind(0));
  EXPECT_FALSE(IsNodeKindSet(0));
  EXPECT_TRUE(IsNodeKindSet('w'));
  EXPECT_FALSE(IsNodeKind('s'));
}

TEST(ValueKindsTest, TypeCodeTables) {
  // code -> {kind, plain kind}, every code not listed gives 'e'.
  std::map<int, std::pair<uint8_t, uint8_t>> table = {
      {0, {'o', 'o'}},  {1, {'o', 'o'}},  {3, {'o', 'o'}},  {2, {'v', 'v'}},  {4, {'e', 'o'}},
      {5, {'w', 's'}},  {6, {'x', 'x'}},  {8, {'b', 'b'}},  {9, {'b', 'b'}},  {10, {0, 0}},
      {11, {'g', 'g'}}, {31, {'c', 'c'}}, {43, {'a', 'a'}}, {45, {'r', 's'}}, {46, {'r', 's'}},
      {50, {'f', 's'}}, {51, {'f', 's'}}};
  // In these groups kind and plain kind agree. They differ for codes 4, 5, 45, 46, 50 and 51
  // above; 46, for example, is 'r' but plain 's'.
  for (int code : {12, 26, 34}) table[code] = {'l', 'l'};
  for (int code : {13, 16, 17, 19, 20, 22, 24, 27, 30, 35, 39}) table[code] = {'i', 'i'};
  for (int code : {14, 18, 21, 47, 48, 49, 56, 57, 58}) table[code] = {'s', 's'};
  for (int code : {23, 28, 41}) table[code] = {'n', 'n'};
  for (int code : {25, 32, 33, 36}) table[code] = {'d', 'd'};
  for (int code : {40, 42}) table[code] = {'u', 'u'};
  for (int code : {59, 60, 63}) table[code] = {'y', 'y'};
  for (int code = 0; code < 64; ++code) {
    const auto found = table.find(code);
    const auto expected = found == table.end() ? std::make_pair(uint8_t('e'), uint8_t('e')) : found->second;
    EXPECT_EQ(TypeCodeKind(code), expected.first) << code;
    EXPECT_EQ(TypeCodePlainKind(code), expected.second) << code;
  }
  // Several codes can read as one kind, but a kind is written with one code: nine codes give 's',
  // and 's' is written as 48. Kinds 'b' and 'e' are read but have no code to write, so they give
  // 255.
  const std::map<uint8_t, int> codes = {{0, 10},  {'a', 43}, {'c', 31}, {'d', 32}, {'f', 51},
                                        {'g', 11}, {'i', 39}, {'l', 34}, {'n', 23}, {'o', 1},
                                        {'r', 46}, {'s', 48}, {'u', 42}, {'v', 2},  {'w', 5},
                                        {'x', 6},  {'y', 63}};
  // The counter is an int because a uint8_t would wrap before reaching 256 and the loop would not
  // end.
  for (int kind = 0; kind < 256; ++kind) {
    const auto found = codes.find(uint8_t(kind));
    EXPECT_EQ(KindTypeCode(uint8_t(kind)), found == codes.end() ? 255 : found->second) << kind;
  }
  // Every kind written reads back as itself.
  for (const auto& [kind, code] : codes) EXPECT_EQ(TypeCodeKind(code), kind) << int(kind);
}

TEST(ValueKindsTest, KeyCodesSizesAndIds) {
  uint32_t key = 0;
  // The result is the number of letters taken: the limit of 3 here, the text's length when it is
  // shorter, and at most six.
  EXPECT_EQ(enS::FromTextN(key, u"ABCDEFGH", 3), 3);
  EXPECT_EQ(key, enS::FromText(u"ABC"));
  EXPECT_EQ(enS::FromTextN(key, u"AB", 5), 2);
  EXPECT_EQ(key, enS::FromText(u"AB"));
  EXPECT_EQ(enS::FromTextN(key, u"ABCDEFGH", 9), 6);
  // A code such as 5, with neither top bit set, becomes 0x80000000, while 0x40000001 passes
  // unchanged.
  EXPECT_EQ(enS::FromCode(5), 0x80000000u);
  EXPECT_EQ(enS::FromCode(0x40000001), 0x40000001u);
  EXPECT_EQ(enS::FromCode(0), 0u);

  // Names and plain numbers take 4 bytes, node keys (top bits 01) take the 16 bytes of an id, and
  // empty keys take none.
  EXPECT_EQ(enS::IdSize(enS::FromText(u"AB")), 4);
  EXPECT_EQ(enS::IdSize(7), 4);
  EXPECT_EQ(enS::IdSize(0x40000007), 16);
  EXPECT_EQ(enS::IdSize(0), 0);
  EXPECT_EQ(enS::IdSize(0xC0000000), 0);
  uint8_t bytes[16] = {};
  enS::WriteId(0xCC740000, bytes);
  EXPECT_EQ(std::memcmp(bytes, "\x00\x00\x74\xCC", 4), 0);
  const uint32_t node = NewNodeHandle();
  // For a node key the node's full id is written, not its number.
  enS::WriteId(enS::FromHandle(node), bytes);
  StoreLockGuard lock;
  EXPECT_EQ(std::memcmp(bytes, ValuePool().GetNode(node)->id.data(), 16), 0);
}

}  // namespace
