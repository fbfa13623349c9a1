/*
 * Exercises the conversions between 16-byte ids, their texts, node handles and the key paths that
 * may contain them. Two text forms run through the cases: a dashed one that swaps the bytes of its
 * first three groups, and a plain one of 32 digits in byte order. The same id in either form has
 * to lead to the same handle. The cases share the process-wide store, so nodes made by one of them
 * are still there for the next.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/memory/KeyList.h"
#include "core/memory/StoreLock.h"
#include "core/store/CJPath.h"
#include "core/store/MemoryPools.h"
#include "core/store/NameId.h"
#include "core/store/NameKeyList.h"
#include "core/store/NodeIds.h"
#include "core/store/enS.h"
#include "platform/IdMaker.h"
#include "platform/IdText.h"

namespace {

// Byte i holds i, so a text shows which byte landed where: a first group of 03020100 means bytes
// 3, 2, 1, 0.
NodeId Counting() {
  NodeId id;
  for (int i = 0; i < 16; ++i) id[i] = static_cast<uint8_t>(i);
  return id;
}

// Cuts each 16-bit unit down to one char, which keeps the text intact only for ASCII such as hex
// digits and dashes.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

TEST(NodeIdTextsTest, TextFormsOfAnId) {
  std::u16string text;
  // The flag picks the form: true gives dashes with the first three groups byte-swapped, false
  // gives the bytes in storage order.
  IdToText(true, Counting(), text);
  EXPECT_EQ(text, u"03020100-0504-0706-0809-0a0b0c0d0e0f");
  IdToText(false, Counting(), text);
  EXPECT_EQ(text, u"000102030405060708090a0b0c0d0e0f");
  std::string hex;
  IdToHexA(Counting(), hex);
  EXPECT_EQ(hex, "000102030405060708090a0b0c0d0e0f");
  NodeId back{};
  EXPECT_TRUE(platform::IdFromDashedText(u"03020100-0504-0706-0809-0A0B0C0D0E0F", back));
  EXPECT_EQ(back, Counting());
  // In turn: braces around the text, one digit too few, a letter that is no hex digit, and a digit
  // where the first dash belongs.
  for (const char16_t* bad : {u"{03020100-0504-0706-0809-0a0b0c0d0e0f}", u"03020100-0504-0706-0809-0a0b0c0d0e0",
                              u"03020100-0504-0706-0809-0a0b0c0d0e0g", u"0302010000504-0706-0809-0a0b0c0d0e0f"}) {
    EXPECT_FALSE(platform::IdFromDashedText(bad, back)) << Narrow(bad);
  }
  EXPECT_EQ(IdHexValue('g'), 255);
  EXPECT_EQ(HexDigitValue(' '), 255);
  EXPECT_EQ(HexDigitValue('F'), 15);
  NodeId nil;
  // Filled with 9 first, so the comparison with zeros shows that NilGuid overwrote all 16 bytes.
  nil.fill(9);
  NilGuid(nil);
  EXPECT_EQ(nil, NodeId{});
}

TEST(NodeIdTextsTest, DashedAndHexTextsAgreeWithPythonsUuid) {
  std::vector<NodeId> ids;
  for (int i = 0; i < 1'000; ++i) {
    NodeId id;
    // Odd positions get time-based ids and even ones random ids; the version check in the reading
    // loop relies on this same split.
    if (i % 2) {
      NewGuid(id);
    } else {
      id = platform::NewRandomId();
    }
    ids.push_back(id);
  }
  // The script goes to the shell inside single quotes, so it must not contain one itself. bytes_le
  // reads the first three groups as little-endian, which matches the dashed form, while b.hex()
  // matches the plain form.
  std::string script =
      "import sys, uuid\n"
      "for line in sys.stdin:\n"
      "    b = bytes.fromhex(line.strip())\n"
      "    u = uuid.UUID(bytes_le=b)\n"
      "    print(str(u), b.hex(), u.version)\n";
  // The process id keeps test processes that run at the same time from sharing one input file.
  const std::string input = "/tmp/velmora_uuid_in_" + std::to_string(::getpid());
  FILE* file = std::fopen(input.c_str(), "w");
  ASSERT_NE(file, nullptr);
  for (const NodeId& id : ids) {
    std::string hex;
    IdToHexA(id, hex);
    std::fprintf(file, "%s\n", hex.c_str());
  }
  // Closing flushes the buffered lines; the Python process started below must find the whole list
  // in the file.
  std::fclose(file);
  const std::string command = "/usr/bin/python3 -c '" + script + "' < " + input;
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char dashed[64], hex[64];
  int version = 0;
  for (size_t i = 0; i < ids.size(); ++i) {
    ASSERT_EQ(std::fscanf(pipe, "%63s %63s %d", dashed, hex, &version), 3);
    std::u16string text;
    IdToText(true, ids[i], text);
    EXPECT_EQ(Narrow(text), dashed);
    IdToText(false, ids[i], text);
    EXPECT_EQ(Narrow(text), hex);
    EXPECT_EQ(version, i % 2 ? 1 : 4);
  }
  ::pclose(pipe);
  std::remove(input.c_str());
}

TEST(NodeIdTextsTest, TextsAndBytesNameNodes) {
  EXPECT_EQ(NodeHandleForIdText(u""), 0u);
  // 32 zeros are a well-formed text, but the null id they spell has handle 0, the same answer as
  // for an empty text.
  EXPECT_EQ(NodeHandleForIdText(std::u16string(32, u'0')), 0u);
  const uint32_t hex = NodeHandleForIdText(u"000102030405060708090a0b0c0d0e0f");
  EXPECT_NE(hex, 0u);
  EXPECT_EQ(NodeHandleForIdText(u"000102030405060708090a0b0c0d0e0f"), hex);
  EXPECT_EQ(NodeHandleForIdText(u"03020100-0504-0706-0809-0a0b0c0d0e0f"), hex);
  // These are the digits of the dashed text without its dashes. Without dashes no group is
  // swapped, so the id starts with bytes 3, 2, 1, 0 and names another node.
  EXPECT_NE(NodeHandleForIdText(u"030201000504070608090a0b0c0d0e0f"), hex);
  EXPECT_EQ(NodeHandleForIdText(u"{03020100-0504-0706-0809-0a0b0c0d0e0f}"), 0u);
  EXPECT_EQ(NodeHandleForIdText(u"03020100-0504-0706-0809-0a0b0c0d0e0"), 0u);
  // Characters that are no hex digits add nothing but keep their place.
  EXPECT_EQ(NodeHandleForIdText(u"0001020304050607080x0a0b0c0d0e0f"),
            NodeHandleForIdText(u"000102030405060708000a0b0c0d0e0f"));

  // Four bytes are read as a little-endian number, here 1. IdFromInt64 puts the lowest 16 bits of
  // a number at bytes 6 and 7, hence the 1 at index 6.
  const uint8_t four[] = {1, 0, 0, 0};
  NodeId shortId{};
  shortId[6] = 1;
  EXPECT_EQ(IdFromInt64(1), shortId);
  EXPECT_EQ(NodeHandleForIdBytes(four, 4), NodeHandleForId(shortId));
  const uint8_t sixteen[17] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 99};
  // Only the first 16 bytes count, so the trailing 99 changes nothing. Lengths of 9 and 15 give no
  // node.
  EXPECT_EQ(NodeHandleForIdBytes(sixteen, 17), hex);
  EXPECT_EQ(NodeHandleForIdBytes(sixteen + 1, 9), 0u);
  EXPECT_EQ(NodeHandleForIdBytes(sixteen + 1, 15), 0u);
  // The upper 32 bits (1) go to bytes 0 to 3, bits 16 to 31 (2) to bytes 4 and 5, and the lowest
  // 16 bits (3) to bytes 6 and 7.
  const NodeId big = IdFromInt64(0x0000000100020003);
  const NodeId expected = {1, 0, 0, 0, 2, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(big, expected);
}

TEST(NodeIdTextsTest, PlaceholderIdsHaveNoText) {
  bool found = false;
  // This node is made from a parent and a name key, without a given id, so it carries only a
  // placeholder id.
  const uint32_t named = ValuePool().AddNodeRecord(NewNodeHandle(), 0, enS::FromText(u"N"), found);
  NodeId id;
  id.fill(5);
  // On failure the output id keeps its old bytes, whereas the text functions below empty their
  // output.
  EXPECT_FALSE(NodeIdOf(named, id));
  EXPECT_EQ(id[0], 5);
  std::u16string text = u"x";
  IdText(named, text, true);
  EXPECT_EQ(text, u"");
  char buffer[32];
  buffer[0] = 'x';
  IdTextBuf(named, buffer);
  EXPECT_EQ(buffer[0], 0);
  const uint32_t real = NodeHandleForIdText(u"000102030405060708090a0b0c0d0e0f");
  IdTextBuf(real, buffer);
  // The 32 digits fill the buffer and leave no room for a terminator, so the length is passed
  // explicitly.
  EXPECT_EQ(std::string(buffer, 32), "000102030405060708090a0b0c0d0e0f");
  std::string narrow;
  IdTextA(real, narrow);
  EXPECT_EQ(narrow, "000102030405060708090a0b0c0d0e0f");
  ValuePool().SetRootNode(real);
  EXPECT_EQ(RootNodeRecord(), ValuePool().GetNode(real));
  EXPECT_EQ(NodeRecord(real), ValuePool().GetNode(real));
  // Put back to 0 because the store outlives this case and the root would stay set for later ones.
  ValuePool().SetRootNode(0);
}

TEST(NodeIdTextsTest, PathTexts) {
  CJPath path;
  // A path holds four keys, so the fifth part "e" is dropped. The letters come back in upper case.
  path.Parse(u"a.b.c.d.e");
  EXPECT_EQ(path.keys[3], enS::FromText(u"d"));
  EXPECT_EQ(path.ToText(), u"A.B.C.D");
  // The text ends at the first empty key, even though the keys for C and D are still in place
  // behind it.
  path.keys[1] = enS::kEmpty;
  EXPECT_EQ(path.ToText(), u"A");

  KeyList list;
  list.Push(enS::FromText(u"A"));
  // A bare number is no name: it is left out of the text unless the first flag is set, and then
  // appears in brackets.
  list.Push(7);
  list.Push(enS::FromText(u"C"));
  EXPECT_EQ(list.ToText(false, false, false), u"A.C");
  EXPECT_EQ(list.ToText(true, false, false), u"A[7].C");
  const uint32_t node = NodeHandleForIdText(u"000102030405060708090a0b0c0d0e0f");
  KeyList withNode;
  withNode.Push(enS::FromText(u"A"));
  withNode.Push(enS::FromHandle(node));
  EXPECT_EQ(withNode.ToText(true, true, true), u"A[03020100-0504-0706-0809-0a0b0c0d0e0f]");
  EXPECT_EQ(withNode.ToIdText(), u"A%000102030405060708090a0b0c0d0e0f");
  EXPECT_EQ(KeyList().ToIdText(), u"");

  KeyList parsed;
  // Both "%" plus 32 digits and brackets add a key of their own, so this text gives four keys: a,
  // the node, b and the number 12.
  parsed.Parse(u"a%000102030405060708090a0b0c0d0e0f.b[12]");
  ASSERT_EQ(parsed.Count(), 4);
  EXPECT_EQ(parsed.At(0), enS::FromText(u"a"));
  EXPECT_EQ(parsed.At(1), enS::FromHandle(node));
  EXPECT_EQ(parsed.At(2), enS::FromText(u"b"));
  EXPECT_EQ(parsed.At(3), enS::FromHandle(12));
  parsed.Parse(u"a[03020100-0504-0706-0809-0a0b0c0d0e0f]");
  ASSERT_EQ(parsed.Count(), 2);
  EXPECT_EQ(parsed.At(1), enS::FromHandle(node));

  KeyList ids;
  ids.ParseIds(u"A%000102030405060708090a0b0c0d0e0f.B");
  ASSERT_EQ(ids.Count(), 3);
  EXPECT_EQ(ids.At(0), enS::FromText(u"A"));
  EXPECT_EQ(ids.At(1), enS::FromHandle(node));
  EXPECT_EQ(ids.At(2), enS::FromText(u"B"));
  KeyList unknown;
  // No node has this id, so its key is 0, yet it still takes a place in the list and the count is
  // 2.
  unknown.ParseIds(u"A%ffffffffffffffffffffffffffffff01ffffffff");  // 40 digits: 16 bytes read
  ASSERT_EQ(unknown.Count(), 2);
  EXPECT_EQ(unknown.At(1), 0u);
  KeyList names;
  names.ParseIds(std::string_view("a.b.c"));
  ASSERT_EQ(names.Count(), 3);
  EXPECT_EQ(names.At(2), enS::FromText(u"C"));

  NodeId top, id;
  NewGuid(top);
  NewGuid(id);
  // Both ids are new to the store; the node for the inner one must end up below the node for the
  // outer one, under the given key.
  const uint32_t under = NodeForIdUnder(top, id, 0xCC000000);
  StoreLockGuard lock;
  EXPECT_EQ(ValuePool().GetNode(under)->Parent(), NodeHandleForId(top));
  EXPECT_EQ(ValuePool().GetNode(under)->Key(), 0xCC000000u);
}

TEST(NodeIdTextsTest, UniqueKeysForFreeNames) {
  NameKeyList list;
  const uint32_t alpha1 = list.KeyForName(u"Alpha1");
  const uint32_t alpha2 = list.KeyForName(u"Alpha2");
  EXPECT_NE(alpha1, alpha2);
  EXPECT_EQ(alpha1, enS::FromText(u"ALPHA1"));
  EXPECT_EQ(list.KeyForName(u"Alpha1"), alpha1);
  // ALPHA1 already belongs to the exact text "Alpha1", so the lower-case spelling has to get
  // another key.
  EXPECT_NE(list.KeyForName(u"alpha1"), alpha1);  // exact texts only
  const uint32_t first = list.KeyForName(u"Слово");
  const uint32_t second = list.KeyForName(u"Другое");
  EXPECT_NE(first, enS::kEmpty);
  EXPECT_NE(second, enS::kEmpty);
  EXPECT_NE(first, second);
  // None of the Cyrillic letters can go into a key, so the first such name gets all zeros and the
  // next one a different key.
  EXPECT_EQ(first, enS::FromText(u"000000"));
  // The lookup ignores bit 0x40000000, so the key is found with that bit cleared.
  EXPECT_TRUE(list.HasKey(alpha1 & ~0x40000000u));
  EXPECT_FALSE(list.HasKey(enS::FromText(u"ZZZ")));
  // Short names: the first i characters and one more of the alphabet.
  NameKeyList shortNames;
  EXPECT_EQ(shortNames.KeyForName(u"ab"), enS::FromText(u"AB"));
  EXPECT_EQ(shortNames.KeyForName(u"a-b"), enS::FromText(u"A0"));
  EXPECT_EQ(shortNames.Count(), 2);
}

}  // namespace
