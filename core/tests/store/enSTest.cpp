/*
 * Checks the 32-bit keys that hold either a packed name or a reference to a node. It covers
 * packing text and reading it back, keys that stand for node ids, comparison and stepping, and the
 * placeholder ids that carry a name and a parent in 16 bytes. The expected constants are written
 * out, so they fix the bit layout as well as the behaviour. Node keys depend on records in the
 * shared pool, which this code does not reset.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/memory/StoreLock.h"
#include "core/store/MemoryPools.h"
#include "core/store/NameId.h"
#include "core/store/NodeIds.h"
#include "core/store/enS.h"

namespace {

// The top two bits are set and each letter takes five bits from the left, so six letters fill the
// key. A is 6, B is 7 and C is 8: 11 00110 00111 01000 and zeros make 0xCC740000.
TEST(enSTest, FromTextPacksSixCaseInsensitiveLetters) {
  struct Case {
    const char16_t* text;
    uint32_t key;
  };
  for (const Case& c : {Case{u"abc", 0xCC740000}, Case{u"ABC", 0xCC740000}, Case{u"NAME", 0xE6692800},
                        Case{u"A", 0xCC000000}, Case{u"AZ", 0xCDF00000}, Case{u"", 0xC0000000}}) {
    EXPECT_EQ(enS::FromText(c.text), c.key) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    EXPECT_EQ(enS::FromText(std::u16string_view(c.text)), c.key);
  }
  // '5' and 'A' share code 6, so these names are the same key.
  EXPECT_EQ(enS::FromText(u"A5"), enS::FromText(u"AA"));
  EXPECT_EQ(enS::FromText(u"ABCDEFG"), enS::FromText(u"ABCDEF"));
  EXPECT_NE(enS::FromText(u"ABCDEF"), enS::FromText(u"ABCDE"));
  EXPECT_EQ(enS::FromTextA("NAME", 4), 0xE6692800u);
  EXPECT_EQ(enS::FromTextA("NAMEXY", 4), 0xE6692800u);
  // A length of -1 reads up to the terminator, while 4 above stops before XY.
  EXPECT_EQ(enS::FromTextA("name", -1), 0xE6692800u);
  EXPECT_EQ(enS::FromText(u"\u0416B"), enS::FromText(u"0B"));  // units from 256 on give 1
  EXPECT_EQ(NameCharCode(0), 0);
  EXPECT_EQ(NameCharCode('9'), 10);
  EXPECT_EQ(NameCharCode('z'), 31);
  EXPECT_EQ(NameCharCode(0xE9), 1);
}

TEST(enSTest, ToTextReadsNamesBack) {
  // The hyphen packs as code 1, which reads back as '0'.
  EXPECT_EQ(enS::ToText(enS::FromText(u"x-y")), u"X0Y");
  EXPECT_EQ(enS::ToText(enS::FromText(u"name")), u"NAME");
  // '5' has code 6 and '9' has code 10, which read back as A and E.
  EXPECT_EQ(enS::ToText(enS::FromText(u"a59")), u"AAE");
  for (uint32_t key : {0xC0000000u, 0x80000000u, 0u, 5u, 0x3FFFFFFFu}) EXPECT_EQ(enS::ToText(key), u"") << key;
  // Room for the 32 hex digits of an id and the terminator.
  char buffer[33];
  EXPECT_EQ(enS::ToText8(enS::FromText(u"abc"), buffer), 3);
  EXPECT_STREQ(buffer, "ABC");
  EXPECT_EQ(enS::NameLength(enS::FromText(u"abcd")), 4);
  EXPECT_EQ(enS::NameLength(0xBFFFFFFF), 0);
  EXPECT_EQ(enS::NameLength(0xC0000000), 0);
}

TEST(enSTest, NodeKeysReadAsTheirNodesIds) {
  NodeId id{};
  for (int i = 0; i < 16; ++i) id[i] = static_cast<uint8_t>(0xA0 + i);
  const uint32_t key = enS::FromGuid(id);
  EXPECT_TRUE(enS::IsNodeKey(key));
  EXPECT_EQ(enS::ToText(key), u"a0a1a2a3a4a5a6a7a8a9aaabacadaeaf");
  char buffer[33];
  EXPECT_EQ(enS::ToText8(key, buffer), 32);
  EXPECT_STREQ(buffer, "a0a1a2a3a4a5a6a7a8a9aaabacadaeaf");
  NodeId back{};
  EXPECT_TRUE(enS::ToGuid(key, back));
  EXPECT_EQ(back, id);
  // Asking again for a known id must return the same key, not make a second node.
  EXPECT_EQ(enS::FromGuid(id), key);
  EXPECT_EQ(enS::FromGuid(NodeId{}), 0u);

  bool found = false;
  // This node is made by name under a parent and has no id of its own, so its key has no text and
  // ToGuid fails. The fill with 7 shows that a failing call leaves its output alone.
  const uint32_t named = ValuePool().AddNodeRecord(key & 0x3FFFFFFF, 0, enS::FromText(u"N"), found);
  const uint32_t namedKey = enS::FromHandle(named);
  EXPECT_EQ(enS::ToText(namedKey), u"");
  back.fill(7);
  EXPECT_FALSE(enS::ToGuid(namedKey, back));
  EXPECT_EQ(back[0], 7);
  // A name key is no failure: the call succeeds and clears the output.
  EXPECT_TRUE(enS::ToGuid(enS::FromText(u"AB"), back));
  EXPECT_EQ(back, NodeId{});
}

TEST(enSTest, KeyArithmetic) {
  // Comparison ignores the top two bits, which tell the key's form, and looks at the lower 30.
  EXPECT_EQ(enS::Compare(0xC0000000, 0x80000000), 0);
  EXPECT_EQ(enS::Compare(0xCC000000, 0xCC000001), -1);
  EXPECT_EQ(enS(0xCC000001).CompareTo(enS(0x8C000000)), 1);
  EXPECT_TRUE(enS::Equal(0xCC740000, 0x8C740000));
  // The lower 30 bits are full here, and one more would carry into the form bits, so the key stays
  // put.
  EXPECT_EQ(enS::Next(0x7FFFFFFF), 0x7FFFFFFFu);
  EXPECT_EQ(enS::Next(0xCC000000), 0xCC000001u);
  EXPECT_EQ(enS::FromNode(0), 0xC0000000u);
  EXPECT_EQ(enS::FromNode(5), 0x40000005u);
  EXPECT_EQ(enS::FromNode(0x40000005), 0x40000005u);
  // FromNode keeps a value that already has a top bit, while FromHandle below replaces the top
  // bits with 01.
  EXPECT_EQ(enS::FromNode(0x80000005), 0x80000005u);
  EXPECT_EQ(enS::FromHandle(0), 0u);
  EXPECT_EQ(enS::FromHandle(0x80000005), 0x40000005u);
  // System keys lie below 0xCC000000, the key of "A", so names starting with '0' to '4' belong to
  // them. '5' packs like A and does not.
  EXPECT_TRUE(enS::IsSystemKey(0xCBFFFFFF));
  EXPECT_TRUE(enS::IsSystemKey(enS::FromText(u"4Z")));
  EXPECT_FALSE(enS::IsSystemKey(0xCC000000));
  EXPECT_FALSE(enS::IsSystemKey(enS::FromText(u"A")));
}

TEST(enSTest, PlaceholderIds) {
  // Bytes 0-3 hold the name in little-endian order. The parent follows as two 16-bit halves, high
  // half first and each little-endian, so 5 becomes 00 00 05 00. Then comes the mark "ENS".
  const NodeId id = MakeNameId(5, enS::FromText(u"NAME"));
  const NodeId expected = {0x00, 0x28, 0x69, 0xE6, 0x00, 0x00, 0x05, 0x00,
                           0x45, 0x4E, 0x53, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(id, expected);
  uint32_t name = 0, parent = 0;
  ASSERT_TRUE(ParseNameId(MakeNameId(0x12345678, 0x8C740000), name, parent));
  // The name went in as 0x8C740000; parsing gives it back with both top bits set.
  EXPECT_EQ(name, 0xCC740000u);
  EXPECT_EQ(parent, 0x12345678u);
  EXPECT_FALSE(IsNameId(NodeId{}));
  EXPECT_FALSE(ParseNameId(NodeId{}, name, parent));
}

}  // namespace
