// Frames of the value store's values and nodes, member paths read back, parts read as stream
// items and whole streams appended as one frame.

#include <gtest/gtest.h>

#include <string>

#include "core/memory/StoreLock.h"
#include "core/store/CJPath.h"
#include "core/store/CJValue.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeBuilders.h"
#include "core/store/NodeIds.h"
#include "core/store/enS.h"
#include "core/stream/CValStreamReader.h"
#include "core/stream/CValStreamWriter.h"
#include "messaging/frames/CTypedMessage.h"
#include "messaging/frames/StreamFrame.h"
#include "messaging/tests/FrameTestSupport.h"

namespace {

using frametest::Bytes;
using frametest::FromParts;
using frametest::Hex;
using frametest::Join;
using frametest::Part;
using frametest::Parts;
using frametest::Repeat;

// The tag is written in little-endian order.
constexpr uint32_t kKey = 0x80000001u;  // a 4-byte tag: 01 00 00 80
constexpr uint32_t kKeyB = 0x80000002u;
const Bytes kTag = Hex("01 00 00 80");
const Guid kId = Guid::FromFields(0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16});

Bytes IdBytes(const Guid& id) { return Bytes(id.bytes.begin(), id.bytes.end()); }
Bytes Cat(std::initializer_list<Bytes> pieces) {
  Bytes all;
  for (const Bytes& piece : pieces) all.insert(all.end(), piece.begin(), piece.end());
  return all;
}

// Builds a value under kKey from two 32-bit words. Word 0 is the low half of an integer or the
// handle of a node; word 1 is the high half or, for a key reference, the key.
CJValue Value(uint8_t kind, uint32_t word0 = 0, uint32_t word1 = 0) {
  CJValue value;
  value.Init();
  value.SetKind(kind);
  value.SetWord(0, word0);
  value.SetWord(1, word1);
  value.SetKey(kKey);
  return value;
}

CJValue Text(uint8_t kind, const std::u16string& text) {
  CJValue value;
  value.InitTextKind(kind, text);
  value.SetKey(kKey);
  return value;
}

class StoreFramesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The node is made after the reset, since a handle from before it would belong to the old
    // content of the pools.
    ResetMemoryPools();
    node_ = NodeHandleForId(kId.bytes);
  }
  uint32_t node_ = 0;
};

TEST_F(StoreFramesTest, ValueFramesByKind) {
  CJValue bytes;
  {
    // The lock is held for InitBytes and given up at the end of the block, before the value is
    // framed.
    StoreLockGuard lock;
    bytes.InitBytes("\x01\x02\x03", 3);
  }
  bytes.SetKey(kKey);
  CJValue currency = Value('c');
  currency.SetWord64(0x0102030405060708);
  CJValue date = Value('d');
  date.SetWord64(0x1122334455667788);
  CJValue real = Value('l');
  real.SetReal(1.5);
  CJValue negative = Value('i');
  negative.SetWord64(-1);
  struct Row { const char* what; CJValue value; Bytes expected; };
  // In the first byte the low six bits are the code and the top two tell how the frame is keyed;
  // 0x40 means that a 4-byte tag follows. The integer 0x1234 gives 0x56, which is 0x40 + 22, then
  // the tag, then 34 12. Values such as 0, true and empty text are told by the code alone and have
  // no payload.
  const Row rows[] = {
      {"none", Value(0), Cat({Hex("4A"), kTag})},
      {"true", Value('b', 1), Cat({Hex("48"), kTag})},
      {"true in the high word", Value('b', 0, 1), Cat({Hex("48"), kTag})},
      {"false", Value('b'), Cat({Hex("49"), kTag})},
      {"currency", currency, Cat({Hex("5F"), kTag, Hex("08 07 06 05 04 03 02 01")})},
      {"date", date, Cat({Hex("60"), kTag, Hex("88 77 66 55 44 33 22 11")})},
      {"text", Text('s', u"Аб"), Cat({Hex("70"), kTag, Hex("10 04 31 04")})},
      {"ascii text stays UTF-16", Text('s', u"A"), Cat({Hex("70"), kTag, Hex("41 00")})},
      {"file name", Text('f', u"A"), Cat({Hex("73"), kTag, Hex("41 00")})},
      {"label", Text('r', u"A"), Cat({Hex("6E"), kTag, Hex("41 00")})},
      {"empty text", Text('s', u""), Cat({Hex("4E"), kTag})},
      {"removed", Value('g'), Cat({Hex("4B"), kTag})},
      {"integer 0", Value('i'), Cat({Hex("50"), kTag})},
      {"integer 0x1234", Value('i', 0x1234), Cat({Hex("56"), kTag, Hex("34 12")})},
      {"integer -1", negative, Cat({Hex("67"), kTag, Repeat(0xFF, 8)})},
      {"real 0.0", Value('l'), Cat({Hex("4C"), kTag})},
      {"real 1.5", real, Cat({Hex("62"), kTag, Hex("00 00 00 00 00 00 F8 3F")})},
      {"key reference", Value('n', node_, 0x80001234u), Cat({Hex("57"), kTag, Hex("34 12 00 80")})},
      {"node reference", Value('n', node_), Cat({Hex("6A"), kTag, IdBytes(kId)})},
      {"id", Value('u', node_), Cat({Hex("6A"), kTag, IdBytes(kId)})},
      {"id of no node", Value('u'), Cat({Hex("6A"), kTag, Repeat(0, 16)})},
      {"deleted", Value('x'), Cat({Hex("46"), kTag})},
      {"bytes", bytes, Cat({Hex("7F"), kTag, Hex("01 02 03")})},
  };
  for (const Row& row : rows) {
    CTypedMessage m;
    // AddValue returns the index of the frame it added, here 0 in a fresh message.
    EXPECT_EQ(m.AddValue(row.value, true), 0) << row.what;
    ASSERT_EQ(m.Count(), 1u) << row.what;
    EXPECT_EQ(Part(m, 0), row.expected) << row.what;
    // Without keys the same frame carries no tag.
    CTypedMessage bare;
    bare.AddValue(row.value, false);
    Bytes untagged = row.expected;
    // The expected bare frame comes from the keyed one by cutting bytes 1 to 4, the tag, and
    // clearing the top two bits of the code: 0x70 becomes 0x30.
    untagged.erase(untagged.begin() + 1, untagged.begin() + 5);
    untagged[0] &= 0x3F;
    EXPECT_EQ(Part(bare, 0), untagged) << row.what;
  }
}

TEST_F(StoreFramesTest, LongTextsTakeTheLongCode) {
  struct Row { uint8_t kind; size_t units; uint8_t code; };
  // The switch lies between 0x7FFF units, which are 65534 bytes, and 0x8000 units, which are 65536
  // and no longer fit a 16-bit length. Above it the three text kinds share code 57, so the frame
  // no longer tells a file name or label from plain text.
  for (Row row : {Row{'s', 0x7FFF, 48}, Row{'s', 0x8000, 57}, Row{'f', 0x7FFF, 51},
                  Row{'f', 0x8000, 57}, Row{'r', 0x8000, 57}}) {
    CTypedMessage m;
    m.AddValue(Text(row.kind, std::u16string(row.units, u'я')), false);
    const Bytes part = Part(m, 0);
    EXPECT_EQ(part[0], row.code) << row.kind << row.units;
    // One code byte and two bytes for each unit: the frame has neither a tag nor a length field.
    EXPECT_EQ(part.size(), 1 + 2 * row.units);
    // The letter is U+044F, stored low byte first.
    EXPECT_EQ(part[1], 0x4F);
    EXPECT_EQ(part[2], 0x04);
  }
}

TEST_F(StoreFramesTest, NodeKeysAndUnwrittenKinds) {
  CJValue keyed = Value('i', 5);
  keyed.SetKey(enS::FromHandle(node_));
  CTypedMessage m;
  m.AddValue(keyed, true);
  // A node as key is written as its 16-byte id, not as its handle. 0x93 is 0x80, which marks an id
  // key, plus code 19 for a one-byte integer.
  EXPECT_EQ(Part(m, 0), Cat({Hex("93"), IdBytes(kId), Hex("05")}));
  // Node kinds as values and paths without member keys write nothing.
  CJPath path;
  path.Clear();
  path.handle = node_;
  path.index = 7;
  CJValue address;
  address.InitAddress(path);
  // A refused value returns -1 and adds no frame, so the count below is still the 1 of the keyed
  // integer. Object and array nodes go through AddObject instead.
  EXPECT_EQ(m.AddValue(address, true), -1);
  EXPECT_EQ(m.AddValue(Value('o', node_), true), -1);
  EXPECT_EQ(m.AddValue(Value('v', node_), true), -1);
  EXPECT_EQ(m.Count(), 1u);
}

TEST_F(StoreFramesTest, MemberPathsTravelAsNodeAndIndex) {
  CJPath path;
  path.Clear();
  path.handle = node_;
  path.index = 0x01020304;
  // A path needs a member key to be written at all, though the frame carries just the node's id
  // and the index.
  path.AddKey(kKeyB);
  CJValue address;
  address.InitAddress(path);
  address.SetKey(kKey);
  CTypedMessage m;
  ASSERT_EQ(m.AddValue(address, true), 0);
  EXPECT_EQ(Part(m, 0), Cat({Hex("6B"), kTag, IdBytes(kId), Hex("04 03 02 01")}));
  // A path without a node is written with sixteen zero bytes and reads back as handle 0.
  path.handle = 0;
  address.InitAddress(path);
  m.AddValue(address, false);
  EXPECT_EQ(Part(m, 1), Cat({Hex("2B"), Repeat(0, 16), Hex("04 03 02 01")}));

  CJPath read;
  uint32_t tag = 0;
  ASSERT_TRUE(m.GetReference(0, read, tag));
  EXPECT_EQ(read.handle, node_);
  EXPECT_EQ(read.index, 0x01020304u);
  EXPECT_EQ(tag, kKey);
  EXPECT_TRUE(read.IsEmpty());  // the keys do not travel
  ASSERT_TRUE(m.GetReference(1, read, tag));
  EXPECT_EQ(read.handle, 0u);
  // An untagged frame sets the tag to kEmpty, so the kKey left from the previous read does not
  // survive.
  EXPECT_EQ(tag, enS::kEmpty);

  // An unknown id makes its node; other codes and sizes fail with a cleared path.
  const Guid other = Guid::FromFields(0xAABBCCDD, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10});
  // The second part is one byte short of a full index, and the third has the code of a plain node
  // reference.
  CTypedMessage parts = FromParts({Cat({Hex("6B"), kTag, IdBytes(other), Hex("09 00 00 00")}),
                                   Cat({Hex("6B"), kTag, IdBytes(other), Hex("09 00 00")}),
                                   Cat({Hex("6A"), kTag, IdBytes(other)})});
  ASSERT_TRUE(parts.GetReference(0, read, tag));
  EXPECT_EQ(read.handle, IndexedNodeForId(other.bytes));
  EXPECT_NE(read.handle, 0u);
  EXPECT_EQ(read.index, 9u);
  // Parts 1 and 2 are malformed, while 3 and -1 lie outside the message. The outputs are filled
  // with non-zero values each time, so that the clearing can be seen.
  for (int index : {1, 2, 3, -1}) {
    read.handle = 5;
    read.index = 5;
    tag = kKey;
    EXPECT_FALSE(parts.GetReference(index, read, tag)) << index;
    EXPECT_EQ(read.handle, 0u);
    EXPECT_EQ(read.index, 0u);
    EXPECT_TRUE(read.IsEmpty());
    EXPECT_EQ(tag, enS::kEmpty);
  }
}

// A child node of parent under key, named by key, of kind.
uint32_t Child(uint32_t parent, uint32_t key, uint8_t kind) {
  // The lock covers both steps, because NodePtr gives direct access to the pool record whose kind
  // is set.
  StoreLockGuard lock;
  bool found = false;
  const uint32_t child = ValuePool().AddNodeRecord(parent, key, key, found);
  ValuePool().NodePtr(child)->value.SetKind(kind);
  return child;
}

TEST_F(StoreFramesTest, ObjectsAsGroups) {
  uint32_t root = 0;
  SetNullMember(root, 0x80000009u, false);
  const uint32_t top = Child(root, kKey, 'o');
  // The setters work on this copy, so top keeps naming the object for the calls further down.
  uint32_t handle = top;
  SetIntMember(handle, 5, 0x80000003u, false);
  SetIntMember(handle, 0x1234, 0x80000004u, false);
  const uint32_t list = Child(top, 0x80000005u, 'v');
  handle = list;
  SetBoolMember(handle, 1, 0x80000006u, false);
  Child(top, 0x80000006u, 'o');                  // empty: left out
  Child(top, 0x80000007u, 'x');                  // deleted: one frame
  const uint32_t removed = Child(top, 0x80000008u, 'g');

  // Code 1 opens an object, 2 opens an array and 0 closes either, repeating the tag of the group
  // it ends. Key 0x80000006 is used twice above: the frame that starts with 48 is the flag inside
  // the array, while the empty object of that key leaves no frame.
  const std::vector<Bytes> expected = {
      Cat({Hex("41"), kTag}),                   // the object's group
      Hex("53 03 00 00 80 05"),                 // members
      Hex("56 04 00 00 80 34 12"),
      Hex("42 05 00 00 80"),                    // the array child
      Hex("48 06 00 00 80"),
      Hex("40 05 00 00 80"),
      Hex("46 07 00 00 80"),                    // the deleted child
      Hex("4B 08 00 00 80"),                    // the removed child
      Cat({Hex("40"), kTag}),                   // END
  };
  CTypedMessage m;
  // With a part already in the message, AddObject has to return 1, the index where its group
  // starts, rather than 0.
  m.AddCode(1);
  EXPECT_EQ(m.AddObject(top, true), 1);
  const std::vector<Bytes> written = Parts(m);
  EXPECT_EQ(std::vector<Bytes>(written.begin() + 1, written.end()), expected);

  // Without keys only the node's own frames lose their tag.
  CTypedMessage bare;
  bare.AddObject(top, false);
  std::vector<Bytes> untagged = expected;
  untagged.front() = Hex("01");
  untagged.back() = Hex("00");
  EXPECT_EQ(Parts(bare), untagged);

  CTypedMessage single;
  // A removed node is written as one frame without a closing one, and the second call returns
  // index 1 for its own frame.
  EXPECT_EQ(single.AddObject(removed, true), 0);
  EXPECT_EQ(single.AddObject(removed, false), 1);
  EXPECT_EQ(Parts(single), (std::vector<Bytes>{Hex("4B 08 00 00 80"), Hex("0B")}));
}

TEST_F(StoreFramesTest, EmptyObjectsAndNoNodeWriteNothing) {
  uint32_t root = 0;
  SetNullMember(root, 0x80000009u, false);
  const uint32_t object = Child(root, kKey, 'o');
  const uint32_t array = Child(root, kKeyB, 'v');
  CTypedMessage m;
  // Nodes without children, and handle 0, give -1 and leave no half-written group behind.
  EXPECT_EQ(m.AddObject(object, true), -1);
  EXPECT_EQ(m.AddObject(array, true), -1);
  EXPECT_EQ(m.AddObject(0, true), -1);
  EXPECT_EQ(m.Count(), 0u);
  // An object whose only child is empty still writes its group.
  Child(object, 0x80000003u, 'o');
  // Whether a group is written depends on having a child, not on the child writing something: the
  // result is an opening 01 and a closing 00 with nothing between.
  EXPECT_EQ(m.AddObject(object, false), 0);
  EXPECT_EQ(Parts(m), (std::vector<Bytes>{Hex("01"), Hex("00")}));
}

TEST_F(StoreFramesTest, PartsReadAsStreamItems) {
  struct Row { const char* hex; bool ok; int code; int payload; };
  // A frame has no length field, so the payload is what remains after the code and tag. 30 41 00
  // 42 00 has five bytes, one of them the code, so four are payload. 93 announces a 16-byte id,
  // but three bytes follow.
  const Row rows[] = {
      {"", false, 0, 0},
      {"30 41 00 42 00", true, 48, 4},           // no length field in a frame
      {"70 01 00 00 80 41 00", true, 48, 2},
      {"93 01 02 03", false, 0, 0},              // shorter than its tag
      {"3C 13 05 16 34 12", true, 60, 5},
  };
  for (const Row& row : rows) {
    CTypedMessage m = FromParts({Hex(row.hex)});
    CValStreamReader reader;
    ASSERT_EQ(m.ReadAsStreamItem(0, reader), row.ok) << row.hex;
    EXPECT_EQ(reader.IsValid(), row.ok);
    if (!row.ok) continue;
    EXPECT_EQ(reader.Code(), row.code) << row.hex;
    EXPECT_EQ(reader.PayloadLength(), row.payload) << row.hex;
    // The payload must end exactly where the frame ends, and since a frame is one item, Next finds
    // nothing more.
    EXPECT_EQ(reader.PayloadPtr() + reader.PayloadLength(), m.FrameBytes(0).data() + m.FrameBytes(0).size());
    EXPECT_FALSE(reader.Next());
  }
  CTypedMessage m = FromParts({Hex("70 01 00 00 80 41 00 42 00"), Cat({Hex("93"), IdBytes(kId), Hex("07")})});
  CValStreamReader reader;
  ASSERT_TRUE(m.ReadAsStreamItem(0, reader));
  CJValue value;
  ASSERT_TRUE(reader.ReadValue(value));
  EXPECT_EQ(value.Key(), kKey);
  EXPECT_EQ(value.Kind(), 's');
  std::u16string text;
  reader.ValueText(text);
  EXPECT_EQ(text, u"AB");
  ASSERT_TRUE(m.ReadAsStreamItem(1, reader));
  ASSERT_TRUE(reader.ReadValue(value));
  // The 16-byte id in the frame is turned back into the handle key of the node made in SetUp.
  EXPECT_EQ(value.Key(), enS::FromHandle(node_));
  EXPECT_EQ(value.Word64(), 7);
  // The reader was valid a moment ago; a failed call must invalidate it, so that it cannot go on
  // with the previous part.
  EXPECT_FALSE(m.ReadAsStreamItem(2, reader));
  EXPECT_FALSE(reader.IsValid());
  EXPECT_FALSE(m.ReadAsStreamItem(-1, reader));
}

TEST_F(StoreFramesTest, StreamsAppendAsOneFrame) {
  CValStreamWriter writer;
  CTypedMessage m;
  // An empty writer adds no frame and reports false.
  EXPECT_FALSE(AppendToMessage(writer, m, enS::kEmpty));
  EXPECT_EQ(m.Count(), 0u);
  writer.PutInt(5, enS::kEmpty);
  writer.PutText(u"ab", kKeyB);
  const Bytes stream = writer.JoinChunks();
  // 13 05 is the integer 5 without a tag. 6F is 0x40 + 47, followed by the length 2, the tag and
  // the text. Unlike a frame, a stream item carries a length, placed before its tag, and this
  // ASCII text takes one byte a character.
  ASSERT_EQ(stream, Hex("13 05 6F 02 00 02 00 00 80 61 62"));
  m.AddCode(1);
  // Appending does not use up the writer, so the same stream can go into three frames.
  ASSERT_TRUE(AppendToMessage(writer, m, enS::FromHandle(node_)));
  ASSERT_TRUE(AppendToMessage(writer, m, kKey));
  ASSERT_TRUE(AppendToMessage(writer, m, enS::kEmpty));
  ASSERT_EQ(m.Count(), 4u);
  // The three keyings share code 60: 0xBC adds 0x80 for an id, 0x7C adds 0x40 for a 4-byte tag and
  // 0x3C has no key.
  EXPECT_EQ(Part(m, 1), Cat({Hex("BC"), IdBytes(kId), stream}));
  EXPECT_EQ(Part(m, 2), Cat({Hex("7C"), kTag, stream}));
  EXPECT_EQ(Part(m, 3), Cat({Hex("3C"), stream}));
  EXPECT_EQ(m.Capacity(), 16u);
  // The nested stream reads back item by item.
  CValStreamReader reader;
  ASSERT_TRUE(m.ReadAsStreamItem(3, reader));
  CValStreamReader inner;
  // The inner reader works directly on the payload inside the frame, so m must stay alive and
  // unchanged while it is used.
  ASSERT_TRUE(inner.Begin(reader.PayloadPtr(), size_t(reader.PayloadLength())));
  // 19 is the 0x13 of the integer and 47 is the 0x2F left of 0x6F without its key bits.
  EXPECT_EQ(inner.Code(), 19);
  ASSERT_TRUE(inner.Next());
  EXPECT_EQ(inner.Code(), 47);
  EXPECT_FALSE(inner.Next());
}

}  // namespace
