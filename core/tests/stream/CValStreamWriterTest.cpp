#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/store/CJValue.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeIds.h"
#include "core/store/enS.h"
#include "core/stream/CValStreamReader.h"
#include "core/stream/CValStreamWriter.h"
#include "core/stream/ValTypeCode.h"
#include "core/tests/ValueTestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;

const uint32_t kA = enS::FromText(u"A");

// The bytes of item n of the writer.
Bytes ItemBytes(const CValStreamWriter& writer, int32_t n) {
  CValStreamReader reader;
  EXPECT_TRUE(writer.ItemAt(n, reader));
  return Bytes(reader.Item(), reader.Item() + reader.StoredSize());
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Bytes Repeat(uint8_t byte, size_t n) { return Bytes(n, byte); }

Bytes IdBytes(uint32_t handle) {
  const NodeId id = ValuePool().GetNode(handle)->id;
  return Bytes(id.begin(), id.end());
}

class CValStreamWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMemoryPools(); }
  CValStreamWriter writer_;
};

TEST_F(CValStreamWriterTest, IntegersTakeTheFewestBytes) {
  struct Case {
    int64_t value;
    uint32_t key;
    Bytes bytes;
  } cases[] = {
      {300, 0xCC000000, {0x56, 0x00, 0x00, 0x00, 0xCC, 0x2C, 0x01}},
      {0, 0, {0x10}},
      {-1, 0, Concat({{0x27}, Repeat(0xFF, 8)})},
      {1, 0, {0x13, 0x01}},
      {255, 0, {0x13, 0xFF}},
      {256, 0, {0x16, 0x00, 0x01}},
      {65536, 0, {0x1E, 0x00, 0x00, 0x01, 0x00}},
      {int64_t(1) << 32, 0, {0x27, 0, 0, 0, 0, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    CValStreamWriter writer;
    ASSERT_TRUE(writer.PutInt(c.value, c.key));
    EXPECT_EQ(ItemBytes(writer, 0), c.bytes) << c.value;
  }
  EXPECT_EQ(IntStreamCode(0), kValIn0);
  EXPECT_EQ(IntStreamCode(-5), kValIn8);
}

TEST_F(CValStreamWriterTest, ScalarItems) {
  writer_.PutReal(0.0, 0);
  writer_.PutReal(1.5, 0);
  writer_.PutBool(true, 0);
  writer_.PutBool(false, 0);
  writer_.PutCurrency(12345600, 0);
  writer_.PutDate(CDateTime(0x0102030405060708), 0);
  NodeId id;
  for (int i = 0; i < 16; ++i) id[size_t(i)] = uint8_t(i + 1);
  writer_.PutUid(id, 0);
  writer_.PutAddress(0, 7, 0);
  writer_.PutKeyRef(kA, 0);
  writer_.PutIdn(5);
  double real = 1.5;
  Bytes realBytes(8);
  std::memcpy(realBytes.data(), &real, 8);
  const Bytes expected[] = {
      {0x0C},
      Concat({{0x22}, realBytes}),
      {0x08},
      {0x09},
      {0x1F, 0x00, 0x61, 0xBC, 0x00, 0, 0, 0, 0},
      {0x20, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01},
      Concat({{0x2A}, Bytes(id.begin(), id.end())}),
      Concat({{0x2B}, Repeat(0, 16), {7, 0, 0, 0}}),
      {0x17, 0x00, 0x00, 0x00, 0xCC},
      {0x1C, 0x05, 0x00, 0x00, 0x00},
  };
  ASSERT_EQ(writer_.ItemCount(), int32_t(std::size(expected)));
  for (int32_t i = 0; i < writer_.ItemCount(); ++i) {
    EXPECT_EQ(ItemBytes(writer_, i), expected[i]) << i;
  }
}

TEST_F(CValStreamWriterTest, Texts) {
  writer_.PutText(u"abc", 0);
  writer_.PutText(u"аб", 0);
  writer_.PutText(u"", 0);
  writer_.PutText8("xy", 2, 0);
  writer_.PutLabel(u"a.txt", 5, 0);
  EXPECT_EQ(ItemBytes(writer_, 0), (Bytes{0x2F, 3, 0, 'a', 'b', 'c'}));
  EXPECT_EQ(ItemBytes(writer_, 1), (Bytes{0x30, 4, 0, 0x30, 0x04, 0x31, 0x04}));
  EXPECT_EQ(ItemBytes(writer_, 2), (Bytes{0x0E}));
  EXPECT_EQ(ItemBytes(writer_, 3), (Bytes{0x2F, 2, 0, 'x', 'y'}));
  EXPECT_EQ(ItemBytes(writer_, 4),
            (Bytes{0x2E, 10, 0, 'a', 0, '.', 0, 't', 0, 'x', 0, 't', 0}));

  // A long text with a non-ASCII unit goes under SHW with a u32 length.
  std::u16string longText(40'000, u'a');
  longText[100] = u'я';
  ASSERT_TRUE(writer_.PutText(longText, 0));
  CValStreamReader reader;
  ASSERT_TRUE(writer_.ItemAt(5, reader));
  EXPECT_EQ(reader.Item()[0], 57);
  uint32_t length = 0;
  std::memcpy(&length, reader.Item() + 1, 4);
  EXPECT_EQ(length, 80'000u);
  // An ASCII text of 65,536 bytes goes under SHA.
  ASSERT_TRUE(writer_.PutText(std::u16string(65'536, u'b'), 0));
  ASSERT_TRUE(writer_.ItemAt(6, reader));
  EXPECT_EQ(reader.Code(), kValSha);
}

TEST_F(CValStreamWriterTest, TypeLettersPickTheirCodes) {
  writer_.PutText(u"a.txt", 0, 'F');
  writer_.PutText(u"я", 0, 'f');
  writer_.PutText(u"ab", 0, 'R');
  writer_.PutText8("ab", 2, 0, 'r');
  writer_.PutText8("ab", 2, 0, 'f');
  // A letter whose code carries another payload keeps the address code.
  writer_.PutAddress(0, 1, 0, 'N');
  EXPECT_EQ(ItemBytes(writer_, 0), (Bytes{0x32, 5, 0, 'a', '.', 't', 'x', 't'}));
  EXPECT_EQ(ItemBytes(writer_, 1), (Bytes{0x33, 2, 0, 0x4F, 0x04}));
  EXPECT_EQ(ItemBytes(writer_, 2), (Bytes{0x2E, 4, 0, 'a', 0, 'b', 0}));
  EXPECT_EQ(ItemBytes(writer_, 3), (Bytes{0x2E, 4, 0, 'a', 0, 'b', 0}));
  EXPECT_EQ(ItemBytes(writer_, 4), (Bytes{0x32, 2, 0, 'a', 'b'}));
  EXPECT_EQ(ItemBytes(writer_, 5)[0], kValAdr);
}

TEST_F(CValStreamWriterTest, PayloadsTooLongForAU16LengthAreRefused) {
  const std::u16string label(32'768, u'x');
  EXPECT_FALSE(writer_.PutLabel(label.data(), uint32_t(label.size()), 0));
  const std::string bytes(65'536, 'f');
  for (int code : {kValIfn, kValLbl, kValFna, kValFnw}) {
    EXPECT_EQ(writer_.PutItem(code, bytes.data(), uint32_t(bytes.size()), 0), nullptr);
  }
  EXPECT_EQ(writer_.ItemCount(), 0);
  EXPECT_TRUE(writer_.JoinChunks().empty());
  CJValue file = valuetest::Text(u"x", 'f');
  file = valuetest::Text(std::u16string(65'536, u'f'), 'f');
  EXPECT_FALSE(writer_.PutValue(file));
  EXPECT_NE(writer_.PutItem(kValFna, bytes.data(), 65'535, 0), nullptr);
}

TEST_F(CValStreamWriterTest, KeysByForm) {
  const uint32_t node = NewNodeHandle();
  writer_.PutEmpty(kValNil, enS::FromHandle(node));
  writer_.PutEmpty(kValNil, kA);
  writer_.PutEmpty(kValNil, 5);
  writer_.PutEmpty(kValNil, 0xC0000000);
  writer_.PutEmpty(kValNil, 0x40000000);
  EXPECT_EQ(ItemBytes(writer_, 0), Concat({{0x8A}, IdBytes(node)}));
  EXPECT_EQ(ItemBytes(writer_, 1), (Bytes{0x4A, 0x00, 0x00, 0x00, 0xCC}));
  EXPECT_EQ(ItemBytes(writer_, 2), (Bytes{0x4A, 5, 0, 0, 0}));
  EXPECT_EQ(ItemBytes(writer_, 3), (Bytes{0x0A}));
  EXPECT_EQ(ItemBytes(writer_, 4), (Bytes{0x0A}));
}

TEST_F(CValStreamWriterTest, ValuesByKind) {
  using valuetest::Make;
  using valuetest::Text;
  const uint32_t node = NewNodeHandle();
  struct Case {
    const char* name;
    CJValue value;
    Bytes bytes;
  } cases[] = {
      {"null", Make(0), {0x0A}},
      {"address", Make('a', node, 3), Concat({{0x2B}, IdBytes(node), {3, 0, 0, 0}})},
      {"true", Make('b', 0, 1), {0x08}},
      {"false", Make('b'), {0x09}},
      {"ascii file name", Text(u"a.b", 'f'), {0x32, 3, 0, 'a', '.', 'b'}},
      {"file name", Text(u"я", 'f'), {0x33, 2, 0, 0x4F, 0x04}},
      {"label", Text(u"ab", 'r'), {0x2E, 4, 0, 'a', 0, 'b', 0}},
      {"text", Text(u"ab"), {0x2F, 2, 0, 'a', 'b'}},
      {"empty text", Text(u""), {0x0E}},
      {"removed", Make('g'), {0x0B}},
      {"key reference", Make('n', 0, kA), {0x17, 0, 0, 0, 0xCC}},
      {"node reference", Make('n', node), Concat({{0x29}, IdBytes(node)})},
      {"id", Make('u', node), Concat({{0x2A}, IdBytes(node)})},
      {"deleted", Make('x'), {0x06, 0, 0, 0, 0}},
      {"object", Make('o'), {0x01, 0, 0, 0, 0xC0}},
      {"array", Make('v'), {0x02, 0, 0, 0, 0xC0}},
      {"include", Make('w'), {0x05, 0, 0, 0, 0xC0}},
  };
  for (const Case& c : cases) {
    CValStreamWriter writer;
    ASSERT_TRUE(writer.PutValue(c.value)) << c.name;
    EXPECT_EQ(ItemBytes(writer, 0), c.bytes) << c.name;
  }
  CJValue bytes = EmptyValue();
  const uint8_t data[] = {1, 2, 3};
  bytes.InitBytes(data, 3);
  ASSERT_TRUE(writer_.PutValue(bytes));
  EXPECT_EQ(ItemBytes(writer_, 0), (Bytes{0x3F, 3, 0, 0, 0, 1, 2, 3}));
  EXPECT_FALSE(writer_.PutValue(Make('e')));
  EXPECT_EQ(writer_.ItemCount(), 1);
  CValStreamWriter groups;
  groups.PutValue(Make('o'));
  EXPECT_EQ(groups.GroupCount(), 1);
}

TEST_F(CValStreamWriterTest, ChunksGrowAndNeverMove) {
  std::vector<uint8_t*> items;
  const std::string payload(97, 'p');  // 100-byte items
  while (writer_.Chunks().size() < 6) {
    const size_t before = writer_.ChunkBytes();
    const size_t chunks = writer_.Chunks().size();
    uint8_t* item = writer_.PutItem(kValSta, payload.data(), uint32_t(payload.size()), 0);
    writer_.AddItem(item);
    items.push_back(item);
    if (writer_.Chunks().size() != chunks) {
      // A new chunk: a sixteenth of all chunks so far plus 4 KB, the item at its start.
      EXPECT_EQ(writer_.FreeBytes() + 100, before / 16 + 4'096);
      EXPECT_EQ(writer_.Chunks().back().data, item);
    }
  }
  // Every item still reads back where it was written.
  for (size_t i = 0; i < items.size(); ++i) {
    CValStreamReader reader;
    ASSERT_TRUE(writer_.ItemAt(int32_t(i), reader));
    EXPECT_EQ(reader.Item(), items[i]);
    EXPECT_EQ(reader.PayloadLength(), 97);
    EXPECT_EQ(reader.PayloadPtr()[96], 'p');
  }
  EXPECT_EQ(writer_.JoinChunks().size(), items.size() * 100);
  // An item larger than 4 KB gets its size in whole 4 KB steps on top.
  CValStreamWriter big;
  const std::string fill(10'000, 'f');
  big.PutItem(kValSta, fill.data(), uint32_t(fill.size()), 0);
  EXPECT_EQ(big.ChunkBytes(), (10'003u & ~0xFFFu) + 4'096);
}

TEST_F(CValStreamWriterTest, ItemTableGrowsBySixteenThenByASixteenth) {
  std::vector<size_t> capacities;
  for (int i = 0; i < 400; ++i) {
    writer_.PutInt(i, 0);
    if (capacities.empty() || capacities.back() != writer_.ItemCapacity()) {
      capacities.push_back(writer_.ItemCapacity());
    }
  }
  ASSERT_GE(capacities.size(), 18u);
  EXPECT_EQ(capacities[0], 16u);
  EXPECT_EQ(capacities[15], 256u);
  EXPECT_EQ(capacities[16], 272u);
  EXPECT_EQ(capacities[17], 272u + 272 / 16);
}

TEST_F(CValStreamWriterTest, GroupsRepeatTheirKeysAtTheEnd) {
  const uint32_t node = NewNodeHandle();
  EXPECT_EQ(writer_.EndGroup(), -1);
  EXPECT_EQ(writer_.ItemCount(), 0);
  EXPECT_EQ(writer_.BeginGroup(kA, kValObj, 0), 0);
  EXPECT_EQ(writer_.BeginGroup(enS::FromHandle(node), kValArr), 1);
  EXPECT_EQ(writer_.BeginGroup(0, kValInc), 2);
  EXPECT_EQ(writer_.BeginGroup(7, kValObj), 3);
  writer_.CloseInnerGroups();
  EXPECT_EQ(writer_.GroupCount(), 1);
  EXPECT_EQ(writer_.EndGroup(), 7);
  EXPECT_EQ(writer_.GroupCount(), 0);
  EXPECT_EQ(ItemBytes(writer_, 0), (Bytes{0x41, 0, 0, 0, 0xCC, 0, 0, 0, 0}));
  EXPECT_EQ(ItemBytes(writer_, 1), Concat({{0x82}, IdBytes(node), {0, 0, 0, 0xC0}}));
  // A plain number key goes through enS::FromCode: 0x80000000, which carries no key bits.
  EXPECT_EQ(ItemBytes(writer_, 4), (Bytes{0x00}));
  EXPECT_EQ(ItemBytes(writer_, 5), (Bytes{0x00}));
  EXPECT_EQ(ItemBytes(writer_, 6), Concat({{0x80}, IdBytes(node)}));
  EXPECT_EQ(ItemBytes(writer_, 7), (Bytes{0x40, 0, 0, 0, 0xCC}));

  NodeId own, parent;
  own.fill(0x11);
  parent.fill(0x22);
  CValStreamWriter qualified;
  EXPECT_EQ(qualified.BeginQualifiedGroup(own, kValArr, kA, parent), 0);
  EXPECT_EQ(ItemBytes(qualified, 0),
            Concat({{0x83}, Bytes(16, 0x11), {0, 0, 0, 0xCC}, Bytes(16, 0x22), {2}}));
  qualified.EndGroup();
  EXPECT_EQ(ItemBytes(qualified, 1), Concat({{0x80}, Bytes(16, 0x11)}));
}

TEST_F(CValStreamWriterTest, DeleteGroupTurnsTheHeaderIntoDel) {
  EXPECT_FALSE(writer_.DeleteGroup());
  writer_.BeginGroup(kA, kValObj, 0);
  writer_.PutInt(1, 0);
  writer_.PutInt(2, 0);
  ASSERT_TRUE(writer_.DeleteGroup());
  EXPECT_EQ(writer_.ItemCount(), 1);
  EXPECT_EQ(ItemBytes(writer_, 0), (Bytes{0x46, 0, 0, 0, 0xCC, 0, 0, 0, 0}));
  EXPECT_EQ(writer_.GroupCount(), 1);
  EXPECT_EQ(writer_.EndGroup(), 1);
  EXPECT_EQ(ItemBytes(writer_, 1), (Bytes{0x40, 0, 0, 0, 0xCC}));
  // An OBQ keeps its size: DEL goes into its group code.
  NodeId own{}, parent{};
  own[0] = 1;
  CValStreamWriter qualified;
  qualified.BeginQualifiedGroup(own, kValObj, kA, parent);
  ASSERT_TRUE(qualified.DeleteGroup());
  CValStreamReader reader;
  ASSERT_TRUE(qualified.CurrentGroupItem(reader));
  EXPECT_EQ(reader.Code(), kValObq);
  EXPECT_EQ(reader.PayloadPtr()[20], kValDel);
  // A wrapper has no payload to become a DEL.
  CValStreamWriter wrapped;
  wrapped.BeginGroup(0, kValWrp);
  wrapped.PutInt(1, 0);
  EXPECT_FALSE(wrapped.DeleteGroup());
  EXPECT_EQ(wrapped.ItemCount(), 2);
}

TEST_F(CValStreamWriterTest, ItemTableOperations) {
  EXPECT_EQ(writer_.PopItem(), nullptr);
  writer_.PutInt(1, 0);
  writer_.PutInt(2, 0);
  CValStreamReader reader;
  ASSERT_TRUE(writer_.ItemAt(1, reader));
  uint8_t* second = const_cast<uint8_t*>(reader.Item());
  EXPECT_FALSE(writer_.ItemAt(2, reader));
  EXPECT_FALSE(writer_.ItemAt(-1, reader));
  EXPECT_EQ(writer_.PopItem(), second);
  EXPECT_EQ(writer_.ItemCount(), 1);
  writer_.SetItemCount(3);
  EXPECT_EQ(writer_.ItemCount(), 3);
  EXPECT_FALSE(writer_.ItemAt(2, reader));
  writer_.SetItemCount(0);
  EXPECT_EQ(writer_.ItemCount(), 0);
  EXPECT_FALSE(writer_.CurrentGroupItem(reader));
  writer_.BeginGroup(kA, kValObj);
  ASSERT_TRUE(writer_.CurrentGroupItem(reader));
  EXPECT_EQ(reader.Code(), kValObj);
  writer_.Clear();
  EXPECT_EQ(writer_.ItemCount(), 0);
  EXPECT_EQ(writer_.GroupCount(), 0);
  EXPECT_TRUE(writer_.Chunks().empty());
}

TEST_F(CValStreamWriterTest, NodeGroupsOfTheJournal) {
  const uint32_t parentNode = NewNodeHandle();
  const uint32_t node = NewNodeHandle();
  NodeDescription description;
  description.parentId = ValuePool().GetNode(parentNode)->id;
  description.ownId = ValuePool().GetNode(node)->id;
  description.key = kA;
  // 1: fewer than two items.
  EXPECT_FALSE(writer_.BeginNodeGroup(description, 'o'));
  // 2: no open group and the last item no wrapper.
  writer_.PutInt(1, 0);
  writer_.PutInt(2, 0);
  EXPECT_FALSE(writer_.BeginNodeGroup(description, 'o'));
  // A closed wrapper is opened again, then a qualified group begun for the node.
  CValStreamWriter journal;
  journal.PutInt(1, 0);
  journal.PutEmpty(kValWrp, enS::FromHandle(node));
  ASSERT_TRUE(journal.BeginNodeGroup(description, 'v'));
  EXPECT_EQ(journal.GroupCount(), 2);
  CValStreamReader reader;
  ASSERT_TRUE(journal.CurrentGroupItem(reader));
  EXPECT_TRUE(reader.MatchesNode(description));
  EXPECT_EQ(reader.PayloadPtr()[20], kValArr);
  // 3: the outermost wrapper carries the node's id: nothing more to do.
  CValStreamWriter wrapped;
  wrapped.BeginGroup(enS::FromHandle(node), kValWrp);
  wrapped.BeginGroup(kA, kValObj);
  const int32_t items = wrapped.ItemCount();
  EXPECT_TRUE(wrapped.BeginNodeGroup(description, 'o'));
  EXPECT_EQ(wrapped.ItemCount(), items);
  // 4: one open group: a closed group of the node is re-opened by taking back its END.
  CValStreamWriter reopened;
  reopened.BeginGroup(0, kValWrp);
  reopened.BeginQualifiedGroup(description.ownId, kValObj, kA, description.parentId);
  reopened.PutInt(5, kA);
  reopened.EndGroup();
  const int32_t before = reopened.ItemCount();
  ASSERT_TRUE(reopened.BeginNodeGroup(description, 'o'));
  EXPECT_EQ(reopened.ItemCount(), before - 1);
  EXPECT_EQ(reopened.GroupCount(), 2);
  // 5: another node gets a new qualified group.
  NodeDescription other = description;
  other.ownId = ValuePool().GetNode(NewNodeHandle())->id;
  CValStreamWriter fresh;
  fresh.BeginGroup(0, kValWrp);
  fresh.PutInt(5, kA);
  ASSERT_TRUE(fresh.BeginNodeGroup(other, 'x'));
  ASSERT_TRUE(fresh.CurrentGroupItem(reader));
  EXPECT_TRUE(reader.MatchesNode(other));
  EXPECT_EQ(reader.PayloadPtr()[20], kValDel);
}

TEST_F(CValStreamWriterTest, WholeStreamCopies) {
  EXPECT_TRUE(writer_.JoinChunks().empty());
  EXPECT_EQ(writer_.FrameSize(kA), 0u);
  uint8_t none[1];
  EXPECT_FALSE(writer_.FillFrame(kA, none, 1));
  writer_.PutInt(1, 0);
  writer_.PutText(u"ab", 0);
  const Bytes stream{0x13, 0x01, 0x2F, 2, 0, 'a', 'b'};
  EXPECT_EQ(writer_.JoinChunks(), stream);
  const uint32_t node = NewNodeHandle();
  struct Case {
    uint32_t key;
    Bytes head;
  } cases[] = {
      {enS::FromHandle(node), Concat({{0xBC}, IdBytes(node)})},
      {kA, {0x7C, 0, 0, 0, 0xCC}},
      {0xC0000000, {0x3C}},
  };
  for (const Case& c : cases) {
    Bytes frame(writer_.FrameSize(c.key));
    ASSERT_TRUE(writer_.FillFrame(c.key, frame.data(), frame.size()));
    EXPECT_EQ(frame, Concat({c.head, stream}));
  }
}

}  // namespace
