/*
 * Builds store trees and checks the value text that ValueTextWriteFile makes of them, character by
 * character. Values are put under short keys, and Body strips the compact document down to its
 * inside, while Write gives the whole text where layout or header matters. The cases go from
 * single values through lists, keys and child groups to the differences between dialects. For real
 * numbers and UTF-8, a Python process supplies the expected text. Each test starts with emptied
 * pools, because nodes, ids and texts live in the shared store.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/memory/ByteBuffer.h"
#include "core/memory/StoreLock.h"
#include "core/notation/ValueTextStoreForm.h"
#include "core/store/CJPath.h"
#include "core/store/CJValue.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeBuilders.h"
#include "core/store/NodeIds.h"
#include "core/store/enS.h"
#include "core/time/CDateTime.h"
#include "tests/support/PeerProcess.h"

namespace {

const uint32_t kA = enS::FromText(u"A");
const uint32_t kB = enS::FromText(u"B");
const uint32_t kK = enS::FromText(u"K");
const uint32_t kL = enS::FromText(u"L");
const std::string kBom = "\xEF\xBB\xBF";

std::string Text(ByteBuffer& buffer) {
  // A buffer without data gives an empty string, since a std::string must not be built from a null
  // pointer.
  const uint8_t* data = buffer.Data();
  return data ? std::string(reinterpret_cast<const char*>(data), buffer.Length()) : std::string();
}

// A fixed id whose digits are 00 11 22 … ff.
NodeId CountingId(uint8_t last = 0xFF) {
  NodeId id;
  for (int i = 0; i < 16; ++i) id[size_t(i)] = uint8_t(i * 0x11);
  // Only the last byte varies, so CountingId(1) ends in "ee01". The default 0xFF is the value that
  // the loop gives anyway, 15 * 0x11.
  id[15] = last;
  return id;
}

class ValueTextWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMemoryPools(); }

  // The document of node: the whole text, or the body between the compact header and end.
  std::string Write(uint32_t node, bool pretty, int dialect = 100) {
    ByteBuffer buffer;
    EXPECT_TRUE(ValueTextWriteFile(buffer, node, pretty, dialect, {}));
    return Text(buffer);
  }
  std::string Body(uint32_t node, int dialect = 100) {
    const std::string text = Write(node, false, dialect);
    // The compact header "@100:{" or "@101:{" adds 6 characters to the 3 bytes of the mark.
    // Dialect 99 has no header, so there only the mark is skipped.
    const size_t head = kBom.size() + (dialect == 99 ? 0 : 6);
    // Without this check a short text would make the unsigned length below wrap round to a huge
    // number.
    if (text.size() < head + 1) return "?";
    return text.substr(head, text.size() - head - 1);
  }
  // A child object of parent under key with a fresh id.
  uint32_t ChildWithId(uint32_t parent, uint32_t key, const NodeId& id) {
    return store_.NodeForId(parent, key, id);
  }
  uint32_t NamedChild(uint32_t parent, uint32_t key, uint8_t kind = 'o') {
    return store_.FindOrAddChild(parent, key, key, kind, false);
  }
  void Put(uint32_t node, const CJValue& value, uint32_t key, bool append = false) {
    // The key is set on a copy, so one value can be put under several keys or several times. With
    // append the member joins the others of that key.
    CJValue member = value;
    member.SetKey(key);
    store_.SetMemberIfLive(node, member, append);
  }

  CMMValPool& store_ = ValuePool();
};

TEST_F(ValueTextWriterTest, IntegerUnderOneNameInBothLayouts) {
  uint32_t root = 0;
  SetIntMember(root, 31, kA, false);
  EXPECT_EQ(Write(root, true), kBom + "@100: {\r\n  @A: &1f\r\n\r\n}");
  EXPECT_EQ(Write(root, false), kBom + "@100:{@A:&1f}");

  uint32_t empty = NewNodeHandle();
  ByteBuffer buffer;
  // A node without content is refused, and the earlier "old" shows that the buffer is then left as
  // it was.
  buffer.Append("old", 3);
  EXPECT_FALSE(ValueTextWriteFile(buffer, empty, true, 100, {}));
  EXPECT_EQ(Text(buffer), "old");
}

TEST_F(ValueTextWriterTest, ValuesBySigil) {
  uint32_t other = NewNodeHandle();
  store_.NodeForId(0, 0, CountingId());
  const uint32_t named = store_.NodeForId(0, 0, CountingId());
  (void)other;
  // This address has a key and a node and prints as "@K%" plus the id; the second path has two
  // keys and no node and prints as "@K.L".
  CJPath path;
  path.Clear();
  path.AddKey(kK);
  path.handle = named;
  CJPath keyOnly;
  keyOnly.Clear();
  keyOnly.AddKey(kK);
  keyOnly.AddKey(kL);
  const uint8_t bytes[] = {0x01, 0xAB};
  CJValue real;
  // The bits of 1.5 are 3ff8000000000000, which is what follows "#" in the expected text.
  real.Init();
  CJValue::FromDouble(real, 1.5);
  real.SetKind('l');
  CJValue date;
  date.Init();
  date.SetKind('d');
  // The date is written as the plain hex digits of this word, so the expected text repeats them
  // after "%".
  date.SetWord64(0x1F400C0E0A1E00);
  CJValue refNode;
  // A reference holds either a node handle or a key in the same integer. The writer tells them
  // apart and prints the node's id or the key's name.
  refNode.InitRef(int32_t(named));
  CJValue refKey;
  refKey.InitRef(int32_t(kK));
  CJValue uid;
  uid.Init();
  uid.SetKind('u');
  // The value holds the node's handle; the 32 digits in the text come from the id of that node.
  uid.SetWord(0, named);
  CJValue address;
  address.InitAddress(path);
  CJValue addressKeys;
  addressKeys.InitAddress(keyOnly);
  CJValue byteArray;
  byteArray.InitBytes(bytes, 2);
  const std::string id = "00112233445566778899aabbccddeeff";

  struct Case {
    const char* what;
    CJValue value;
    std::string body;
  };
  // Covers the kinds that are complete with a kind and one 64-bit word. Currency 124500, for
  // example, is 1e654 in hex, and an integer 0 is written as "&" with no digits.
  auto make = [](uint8_t kind, int64_t word) {
    CJValue v;
    v.Init();
    v.SetKind(kind);
    v.SetWord64(word);
    return v;
  };
  CJValue file;
  file.InitTextKind('f', u"a.txt");
  CJValue label;
  label.InitTextKind('r', u"left out");
  const std::vector<Case> cases = {
      {"integer 0", make('i', 0), "@A:&"},
      {"negative integer", make('i', -1), "@A:&ffffffffffffffff"},
      {"false", make('b', 0), "@A:-"},
      {"true", make('b', 1), "@A:+"},
      {"null", make(0, 0), "@A:*"},
      {"empty text", make('s', 0), "@A:\"\""},
      {"real", real, "@A:#3ff8000000000000"},
      {"currency", make('c', 124500), "@A:$1e654"},
      {"date", date, "@A:%1f400c0e0a1e00"},
      {"bytes", byteArray, "@A:~01ab"},
      {"id", uid, "@A:%" + id},
      {"reference to a node", refNode, "@A:%" + id},
      {"reference to a key", refKey, "@A:@K"},
      {"address", address, "@A:@K%" + id},
      {"address of keys", addressKeys, "@A:@K.L"},
      {"removed", make('g', 0), "@A:^"},
      {"deleted", make('x', 0), "@A:!"},
      {"file name", file, "@A:f\"a.txt\""},
      {"label", label, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t root = 0;
    // B is put in first but expected last, since members are written in key order. It also shows
    // that nothing of A's value runs into the next member, and for the label, which is not
    // written, it is all that remains.
    SetBoolMember(root, 1, kB, false);
    Put(root, c.value, kA);
    EXPECT_EQ(Body(root), c.body + "@B:+");
  }
}

TEST_F(ValueTextWriterTest, RealBitsAndUtf8BytesMatchPython) {
  const std::vector<double> reals = {1.5, -0.1, 1e300, 5e-324, 123456.789};
  std::string expected;
  std::string written;
  for (double x : reals) {
    uint32_t root = 0;
    SetRealMember(root, x, kA, false);
    // Cuts off the four characters "@A:#" and leaves only the hex digits to compare.
    written += Body(root).substr(4) + "\n";
  }
  // Big-endian packing gives the digits in the order of the 64-bit number. Leading zeros are
  // stripped because the writer has none: 5e-324 has only its lowest bit set and becomes "1".
  const testsupport::PeerRun bits = testsupport::RunPython(
      "import struct\n"
      "for x in (1.5, -0.1, 1e300, 5e-324, 123456.789):\n"
      "    print(struct.pack('>d', x).hex().lstrip('0'))\n");
  ASSERT_EQ(bits.exitCode, 0) << bits.errors;
  EXPECT_EQ(written, bits.output);

  // U+1F600 takes two UTF-16 units but must come out as one four-byte UTF-8 sequence, so the
  // writer has to join the pair.
  const std::u16string text = u"Привет \U0001F600 \u20AC";
  uint32_t root = 0;
  CJValue value;
  value.InitTextStr(text);
  // Put takes the node by value and cannot hand back a new one, unlike SetIntMember, so the node
  // is made first.
  Put(root = NewNodeHandle(), value, kA);
  const std::string body = Body(root);
  const testsupport::PeerRun utf8 = testsupport::RunPython(
      "import sys\nsys.stdout.buffer.write('Привет \\U0001F600 \\u20ac'.encode('utf-8'))\n");
  ASSERT_EQ(utf8.exitCode, 0) << utf8.errors;
  EXPECT_EQ(body, "@A:\"" + utf8.output + "\"");
}

TEST_F(ValueTextWriterTest, TextEscapes) {
  struct Case {
    std::u16string text;
    std::string quoted;
  };
  // A high surrogate without its partner is no valid character. It is still written, as the three
  // bytes ED A0 80, so the text keeps all its units.
  const std::u16string lone = {u'a', char16_t(0xD800), u'b'};
  // The last literal is cut before "b" because the compiler would otherwise read that letter as
  // another hex digit of the escape.
  const std::vector<Case> cases = {
      {u"\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
      {u"say \"hi\" \\ there", "\"say \\\"hi\\\" \\\\ there\""},
      {u"~x", "\"~x\""},
      {u"\x01/", "\"\x01/\""},
      {lone, "\"a\xED\xA0\x80" "b\""},
  };
  // Quote, backslash and the five control characters with a short form are escaped; the byte 01,
  // the slash and the tilde go out unchanged.
  for (const Case& c : cases) {
    uint32_t root = NewNodeHandle();
    CJValue value;
    value.InitTextStr(c.text);
    Put(root, value, kA);
    EXPECT_EQ(Body(root), "@A:" + c.quoted);
  }
}

TEST_F(ValueTextWriterTest, MembersOfOneKeyAreOneList) {
  uint32_t root = 0;
  // Appending keeps all three values under A, which then need a list. The single value of B is
  // written without brackets.
  for (int i = 1; i <= 3; ++i) SetIntMember(root, i, kA, true);
  SetIntMember(root, 4, kB, false);
  EXPECT_EQ(Write(root, true),
            kBom + "@100: {\r\n  @A: [\r\n    &1\r\n    &2\r\n    &3\r\n  ]\r\n  @B: &4\r\n\r\n}");
  EXPECT_EQ(Body(root), "@A:[&1&2&3]@B:&4");
}

TEST_F(ValueTextWriterTest, ListCutWhereTheTypeLetterChanges) {
  uint32_t root = NewNodeHandle();
  CJValue file;
  file.InitTextKind('f', u"f1");
  CJValue text;
  text.InitTextKind('s', u"s1");
  CJValue label;
  label.InitTextKind('r', u"r1");
  Put(root, text, kA, true);
  Put(root, file, kA, true);
  Put(root, label, kA, true);
  Put(root, file, kA, true);
  Put(root, text, kA, true);
  // The order is text, file, label, file, text. The label is not written and does not split the
  // run, so both file names share one "f" list, while the second text has to open a new list under
  // the same key.
  EXPECT_EQ(Body(root), "@A:[\"s1\"]@A:f[\"f1\"\"f1\"]@A:[\"s1\"]");
}

TEST_F(ValueTextWriterTest, AddressFollowedByPercentKeepsApart) {
  uint32_t root = NewNodeHandle();
  CJPath path;
  path.Clear();
  path.AddKey(kK);
  CJValue address;
  address.InitAddress(path);
  CJValue date;
  date.Init();
  date.SetKind('d');
  date.SetWord64(0x1234);
  // An address may end in "%" and an id, so "@K" directly before the date's "%1234" would read as
  // one address. A space keeps them apart; between two addresses none is needed.
  Put(root, address, kA, true);
  Put(root, date, kA, true);
  Put(root, address, kA, true);
  Put(root, address, kA, true);
  // B is the last member, so its address comes right before the "%" of the child group's name. The
  // space is needed there too, across the end of a member.
  Put(root, address, kB);
  // Children under a node key follow the members in an object group named by that key.
  const uint32_t keyNode = store_.NodeForId(0, 0, CountingId());
  uint32_t child = ChildWithId(root, enS::FromNode(keyNode), CountingId(1));
  SetIntMember(child, 1, kA, false);
  EXPECT_EQ(Body(root),
            "@A:[@K %1234@K@K]@B:@K %00112233445566778899aabbccddeeff:"
            "{%00112233445566778899aabbccddee01:{@A:&1}}");
}

TEST_F(ValueTextWriterTest, LabelBlock) {
  uint32_t root = 0;
  SetIntMember(root, 1, kA, false);
  const uint32_t keyNode = store_.NodeForId(0, 0, CountingId());
  store_.AddKey(root, kL);  // the node's own key, not one of the further keys
  store_.AddKey(root, kB);
  store_.AddKey(root, kK);
  // The node key is added last but written first, and B and K follow in key order. L, added before
  // them, does not appear in the block.
  store_.AddKey(root, enS::FromNode(keyNode));
  const std::string id = "00112233445566778899aabbccddeeff";
  const std::string pretty = Write(root, true);
  EXPECT_EQ(pretty, kBom + "@100: {\r\n  <%" + id + " @B @K>\r\n  @A: &1\r\n\r\n}");
  EXPECT_EQ(Body(root), "<%" + id + "@B@K>@A:&1");
}

TEST_F(ValueTextWriterTest, ChildrenGroupedByKey) {
  uint32_t root = NewNodeHandle();
  const uint32_t listKey = kL & ~enS::kKeyFormBit;  // bit 30 clear: a list group
  // Children of a list group are written as bare objects, so the ids 01 and 02 do not show up in
  // the text.
  uint32_t first = ChildWithId(root, listKey, CountingId(1));
  uint32_t second = ChildWithId(root, listKey, CountingId(2));
  SetIntMember(first, 1, kA, false);
  SetIntMember(second, 2, kA, false);
  uint32_t third = ChildWithId(root, kK, CountingId(3));
  SetIntMember(third, 3, kA, false);
  ChildWithId(root, kK, CountingId(4));  // empty: left out
  // This child has B as its own name as well as its group, so it is written as a single object
  // without an id.
  uint32_t named = NamedChild(root, kB);
  SetBoolMember(named, 1, kA, false);
  // The groups come out in the order B, K, L although they were added the other way round, and K
  // lists only the child ending in 03, as the one ending in 04 has no content.
  EXPECT_EQ(Body(root),
            "@B:{@A:+}"
            "@K:{%00112233445566778899aabbccddee03:{@A:&3}}"
            "@L:[{@A:&1}{@A:&2}]");
  EXPECT_EQ(Write(root, true),
            kBom + "@100: {\r\n"
                   "  @B: {\r\n    @A: +\r\n  }\r\n"
                   "  @K: {\r\n    %00112233445566778899aabbccddee03: {\r\n      @A: &3\r\n    }\r\n  }\r\n"
                   "  @L: [\r\n    {\r\n      @A: &1\r\n    }\r\n    {\r\n      @A: &2\r\n    }\r\n  ]\r\n"
                   "\r\n}");
}

TEST_F(ValueTextWriterTest, OtherDialects) {
  uint32_t root = NewNodeHandle();
  CJValue text;
  text.InitTextStr(u"pool text");
  Put(root, text, kA);
  const uint32_t keyNode = store_.NodeForId(0, 0, CountingId());
  // In dialect 101 a node used as a member's key is written with "&" before its id, and this
  // member comes ahead of A although it was added later.
  SetIntMember(root, 5, enS::FromNode(keyNode), false);
  const std::string body101 = Body(root, 101);
  char poolNumber[16];
  // Texts are written as "=" and their pool number in hex in this dialect. The number comes from
  // the value itself, so the test does not depend on how the pool counts.
  std::snprintf(poolNumber, sizeof poolNumber, "%x", text.Word(0));
  EXPECT_EQ(body101, "&00112233445566778899aabbccddeeff:&5@A:=" + std::string(poolNumber));
  // Twelve characters are the three bytes of the mark plus "@101: {" and its line end.
  EXPECT_EQ(Write(root, true, 101).substr(0, 12), kBom + "@101: {\r\n");

  uint32_t doc99 = NewNodeHandle();
  CJValue deleted;
  deleted.Init();
  deleted.SetKind('x');
  CJValue removed;
  removed.Init();
  removed.SetKind('g');
  Put(doc99, deleted, kA);
  Put(doc99, removed, kB);
  // A child of kind 'g' counts as removed, like the member B, but reaches the text as a child and
  // not as a member.
  uint32_t gone = NamedChild(doc99, kK, 'g');
  (void)gone;
  // Dialect 99 has no way to show removed entries here, so B and K are absent and the deleted A
  // becomes an object with "@1: +". The opening line is missing too, yet the final brace is
  // written.
  EXPECT_EQ(Write(doc99, true, 99), kBom + "  @A: {@1: +}\r\n\r\n}");
  EXPECT_EQ(Write(doc99, false, 99), kBom + "@A:{@1:+}}");
  // In dialect 100 the same node keeps all three entries: "!" for the deleted one and "^" for the
  // removed member and the removed child alike.
  EXPECT_EQ(Body(doc99, 100), "@A:!@B:^@K:^");
}

}  // namespace
