#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/memory/StoreLock.h"
#include "core/store/CJValue.h"
#include "core/store/MemoryPools.h"
#include "core/store/NameId.h"
#include "core/store/NodeIds.h"
#include "core/store/enS.h"
#include "core/stream/CValStreamCursor.h"
#include "core/stream/CValStreamReader.h"
#include "core/stream/CValStreamWriter.h"
#include "core/stream/ValTypeCode.h"
#include "core/tests/ValueTestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;
using valuetest::Int;
using valuetest::Make;
using valuetest::Text;

const uint32_t kA = enS::FromText(u"A");

CJValue Real(double number) {
  CJValue value = Make('l');
  value.SetReal(number);
  return value;
}

// The value of the only item of bytes, and the reader's answer.
bool ReadOne(const Bytes& bytes, CJValue& value) {
  CValStreamReader reader;
  EXPECT_TRUE(reader.Begin(bytes.data(), bytes.size()));
  return reader.ReadValue(value);
}

class CValStreamReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMemoryPools(); }
  // A value written and read back; the reader's answer in read.
  CJValue RoundTrip(const CJValue& value, bool& read) {
    CValStreamWriter writer;
    EXPECT_TRUE(writer.PutValue(value));
    const Bytes bytes = writer.JoinChunks();
    CJValue back;
    read = ReadOne(bytes, back);
    return back;
  }
};

TEST_F(CValStreamReaderTest, HeadersMustFitBeforeTheEnd) {
  const Bytes sta{0x2F, 10, 0, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'};
  CValStreamReader reader;
  ASSERT_TRUE(reader.ReadHeader(sta.data(), sta.data() + 6));
  EXPECT_EQ(reader.PayloadLength(), 3);
  EXPECT_EQ(reader.HeaderSize(), 3);
  // The length field or the key past the end: invalid.
  EXPECT_FALSE(reader.ReadHeader(sta.data(), sta.data() + 2));
  const Bytes keyed{0x4A, 0, 0, 0};
  EXPECT_FALSE(reader.ReadHeader(keyed.data(), keyed.data() + keyed.size()));
  const Bytes keyed16{0x8A, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  EXPECT_FALSE(reader.ReadHeader(keyed16.data(), keyed16.data() + keyed16.size()));
  EXPECT_FALSE(reader.IsValid());
  EXPECT_FALSE(reader.Begin(sta.data(), 0));
  EXPECT_FALSE(reader.Next());
  // Both key bits: a 4-byte key.
  const Bytes both{0xCA, 1, 0, 0, 0};
  ASSERT_TRUE(reader.Begin(both.data(), both.size()));
  EXPECT_NE(reader.Key4Ptr(), nullptr);
  EXPECT_EQ(reader.Key16Ptr(), nullptr);
  EXPECT_FALSE(reader.Next());
}

TEST_F(CValStreamReaderTest, Keys) {
  const uint32_t node = NewNodeHandle();
  CValStreamWriter writer;
  writer.PutEmpty(kValNil, enS::FromHandle(node));
  writer.PutEmpty(kValNil, kA);
  writer.PutEmpty(kValNil, 5);
  writer.PutEmpty(kValNil, 0);
  const Bytes zeroKey{0x4A, 0, 0, 0, 0};
  CValStreamReader reader;
  uint32_t key = 0;
  ASSERT_TRUE(writer.ItemAt(0, reader));
  ASSERT_TRUE(reader.ReadKey(key));
  EXPECT_EQ(key, enS::FromHandle(node));
  ASSERT_TRUE(writer.ItemAt(1, reader));
  reader.ReadKey(key);
  EXPECT_EQ(key, kA);
  ASSERT_TRUE(writer.ItemAt(2, reader));
  reader.ReadKey(key);
  EXPECT_EQ(key, 0x40000005u);
  ASSERT_TRUE(writer.ItemAt(3, reader));
  reader.ReadKey(key);
  EXPECT_EQ(key, 0xC0000000u);
  ASSERT_TRUE(reader.Begin(zeroKey.data(), zeroKey.size()));
  reader.ReadKey(key);
  EXPECT_EQ(key, 0xC0000000u);
  // A 16-byte key naming an unknown id makes its node.
  Bytes unknown{0x8A};
  for (int i = 0; i < 16; ++i) unknown.push_back(uint8_t(0xA0 + i));
  const int32_t nodes = ValuePool().NodeCount();
  ASSERT_TRUE(reader.Begin(unknown.data(), unknown.size()));
  reader.ReadKey(key);
  EXPECT_TRUE(enS::IsNodeKey(key));
  EXPECT_EQ(ValuePool().NodeCount(), nodes + 1);
  reader.Invalidate();
  EXPECT_FALSE(reader.ReadKey(key));
  EXPECT_EQ(key, 0xC0000000u);
}

TEST_F(CValStreamReaderTest, BytesAreZeroFilled) {
  const Bytes in2{0x16, 0x2C, 0x01};
  CValStreamReader reader;
  ASSERT_TRUE(reader.Begin(in2.data(), in2.size()));
  uint8_t out[4] = {9, 9, 9, 9};
  ASSERT_TRUE(reader.ReadBytes(out, 4));
  EXPECT_EQ(Bytes(out, out + 4), (Bytes{0x2C, 0x01, 0, 0}));
  EXPECT_EQ(reader.ReadU32(), 300u);
  EXPECT_EQ(reader.ReadU64(), 300u);
  // A payload cut by the end reads zeros past it.
  const Bytes cut{0x27, 1, 2, 3};
  ASSERT_TRUE(reader.Begin(cut.data(), cut.size()));
  EXPECT_EQ(reader.ReadU64(), 0x030201u);
}

TEST_F(CValStreamReaderTest, QualifiedGroups) {
  const uint32_t parent = NewNodeHandle();
  const uint32_t node = NewNodeHandle();
  const NodeId parentId = ValuePool().GetNode(parent)->id;
  const NodeId ownId = ValuePool().GetNode(node)->id;
  CValStreamWriter writer;
  writer.BeginQualifiedGroup(ownId, kValArr, kA, parentId);
  writer.PutInt(1, 0);
  CValStreamReader reader;
  NodeId own, up;
  uint32_t key = 0;
  ASSERT_TRUE(writer.ItemAt(1, reader));
  EXPECT_EQ(reader.ReadQualified(own, up, key), 255);
  ASSERT_TRUE(writer.ItemAt(0, reader));
  EXPECT_EQ(reader.ReadQualified(own, up, key), kValArr);
  EXPECT_EQ(own, ownId);
  EXPECT_EQ(up, parentId);
  EXPECT_EQ(key, kA);
  // A 4-byte key gives the placeholder id under the parent's node.
  Bytes named{0x43, 0, 0, 0, 0xC4};
  named.insert(named.end(), {0, 0, 0, 0xCC});
  named.insert(named.end(), parentId.begin(), parentId.end());
  named.push_back(kValObj);
  ASSERT_TRUE(reader.Begin(named.data(), named.size()));
  EXPECT_EQ(reader.ReadQualified(own, up, key), kValObj);
  EXPECT_EQ(own, MakeNameId(parent, 0xC4000000));

  struct Case {
    const char* name;
    NodeDescription description;
    bool matches;
  } cases[] = {
      {"same", {parentId, ownId, kA}, true},
      {"key with bit 30 cleared", {parentId, ownId, kA & ~0x40000000u}, true},
      {"other key", {parentId, ownId, enS::FromText(u"B")}, false},
      {"other parent", {ownId, ownId, kA}, false},
      {"other id", {parentId, parentId, kA}, false},
  };
  ASSERT_TRUE(writer.ItemAt(0, reader));
  for (const Case& c : cases) EXPECT_EQ(reader.MatchesNode(c.description), c.matches) << c.name;
  ASSERT_TRUE(reader.Begin(named.data(), named.size()));
  EXPECT_TRUE(reader.MatchesNode({parentId, MakeNameId(parent, 0xC4000000), kA}));
  EXPECT_FALSE(reader.MatchesNode({parentId, MakeNameId(parent, 0xC5000000), kA}));
  // An OBQ without a key names no node.
  Bytes keyless{kValObq, 0, 0, 0, 0xCC};
  keyless.insert(keyless.end(), parentId.begin(), parentId.end());
  keyless.push_back(kValObj);
  ASSERT_TRUE(reader.Begin(keyless.data(), keyless.size()));
  EXPECT_FALSE(reader.MatchesNode({parentId, ownId, kA}));
  CJValue value;
  EXPECT_FALSE(reader.ReadValue(value));
  EXPECT_EQ(value.Word(0), 0u);
}

TEST_F(CValStreamReaderTest, RewriteTypeKeepsKeysAndSizes) {
  CValStreamWriter writer;
  writer.BeginGroup(kA, kValObj);
  NodeId own{}, parent{};
  own[3] = 7;
  writer.BeginQualifiedGroup(own, kValObj, kA, parent);
  writer.PutInt(300, kA);
  CValStreamReader reader;
  ASSERT_TRUE(writer.ItemAt(0, reader));
  ASSERT_TRUE(reader.RewriteType(kValArr));
  EXPECT_EQ(reader.Item()[0], 0x42);
  EXPECT_FALSE(reader.RewriteType(kValIn2));
  ASSERT_TRUE(writer.ItemAt(1, reader));
  ASSERT_TRUE(reader.RewriteType(kValDel));
  EXPECT_EQ(reader.Code(), kValObq);
  EXPECT_EQ(reader.PayloadPtr()[20], kValDel);
  ASSERT_TRUE(writer.ItemAt(2, reader));
  ASSERT_TRUE(reader.RewriteType(kValUn2));
  EXPECT_EQ(reader.Item()[0], 0x40 | kValUn2);
  EXPECT_FALSE(reader.RewriteType(kValIn4));
}

TEST_F(CValStreamReaderTest, ValuesRoundTrip) {
  const uint32_t node = NewNodeHandle();
  CJValue bytes = EmptyValue();
  const uint8_t data[] = {0, 1, 2, 250};
  bytes.InitBytes(data, 4);
  CJValue named = Int(-7);
  named.SetKey(kA);
  const CJValue cases[] = {
      Make(0),
      Make('b', 1),
      Make('b'),
      [] {
        CJValue v;
        v.InitCurrency(-125000);
        return v;
      }(),
      Make('d', 0x12345678, 0x9ABC),
      Text(u"a.txt", 'f'),
      Text(u"файл", 'f'),
      Make('g'),
      Int(0),
      Int(300),
      Int(-1),
      named,
      Int(int64_t(1) << 40),
      Real(2.5),
      Real(0.0),
      Text(u"abc"),
      Text(u"текст"),
      Text(std::u16string(70'000, u'ж')),
      Text(u""),
      Make('u', node),
      bytes,
      Make('n', node),
      Make('a', node, 4),
      Text(u"include.txt", 'r'),
      Text(u"метка", 'r'),
  };
  for (const CJValue& value : cases) {
    bool read = false;
    const CJValue back = RoundTrip(value, read);
    EXPECT_TRUE(read) << char(value.Kind());
    EXPECT_EQ(back.Key(), value.Key()) << char(value.Kind());
    EXPECT_EQ(back.Kind(), value.Kind()) << char(value.Kind());
    EXPECT_TRUE(back.Equals(value)) << char(value.Kind()) << " " << value.PayloadLength();
  }
  // A reference holding a name key goes out as ENS and reads as null.
  bool read = false;
  EXPECT_EQ(RoundTrip(Make('n', 0, kA), read).Kind(), 0);
  EXPECT_TRUE(read);
}

TEST_F(CValStreamReaderTest, RandomValuesRoundTrip) {
  std::mt19937_64 random(54);
  for (int i = 0; i < 10'000; ++i) {
    CJValue value;
    switch (random() % 6) {
      case 0:
        value = Int(int64_t(random()) >> (random() % 64));
        break;
      case 1:
        value = Real(std::ldexp(double(random() % 100000) - 50000, int(random() % 40) - 20));
        break;
      case 2: {
        std::u16string text(1 + random() % 12, u'a');  // an empty text reads as 's'
        for (char16_t& c : text) c = char16_t(random() % 2 ? 0x20 + random() % 90 : 0x410 + random() % 64);
        value = Text(text, "sfr"[random() % 3]);
        break;
      }
      case 3:
        value.InitCurrency(int64_t(random()));
        break;
      case 4:
        value = Make('d', uint32_t(random()), uint32_t(random()));
        break;
      default:
        value = Make('b', random() % 2);
        break;
    }
    value.SetKey(random() % 2 ? enS::FromText(u"K") + uint32_t(random() % 1000) * 0x8000 : 0);
    bool read = false;
    const CJValue back = RoundTrip(value, read);
    ASSERT_TRUE(read) << i;
    ASSERT_TRUE(back.Equals(value)) << i << " " << char(value.Kind());
    ASSERT_EQ(back.Key(), value.Key() ? value.Key() : 0xC0000000u) << i;
  }
}

TEST_F(CValStreamReaderTest, ReadingByCode) {
  CJValue value;
  EXPECT_TRUE(ReadOne({0x13, 0x80}, value));
  EXPECT_EQ(value.Word64(), 128);
  float f = 1.25f;
  Bytes fl4{0x1A, 0, 0, 0, 0};
  std::memcpy(fl4.data() + 1, &f, 4);
  EXPECT_TRUE(ReadOne(fl4, value));
  EXPECT_EQ(value.Real(), 1.25);
  EXPECT_TRUE(ReadOne({0x12, 0xC0}, value));
  EXPECT_EQ(value.GetText(), u"А");
  EXPECT_TRUE(ReadOne({0x15, 0x4F, 0x04}, value));
  EXPECT_EQ(value.GetText(), u"я");
  for (uint8_t code : {kValDts, kValDtw, kValDtm}) {
    Bytes item{code};
    item.resize(1 + size_t(ValStreamPayloadSize(code)));
    EXPECT_FALSE(ReadOne(item, value));
    EXPECT_EQ(value.Kind(), 'd');
  }
  Bytes ip6{kValIp6};
  ip6.resize(17);
  EXPECT_FALSE(ReadOne(ip6, value));
  EXPECT_FALSE(ReadOne({kValStu, 1, 0, 'a'}, value));
  EXPECT_FALSE(ReadOne({kValShu, 1, 0, 0, 0, 'a'}, value));
  EXPECT_TRUE(ReadOne({kValWrp}, value));
  EXPECT_EQ(value.Kind(), 'e');
  EXPECT_TRUE(ReadOne({kValIdn, 5, 0, 0, 0}, value));
  EXPECT_EQ(value.Kind(), 0);
  EXPECT_FALSE(ReadOne({kValEnd}, value));
  // Group items make a node under parent 0.
  const struct {
    uint8_t code;
    uint8_t kind;
  } groups[] = {{kValObj, 'o'}, {kValInc, 'o'}, {kValArr, 'v'}, {kValDel, 'x'}};
  for (const auto& g : groups) {
    EXPECT_FALSE(ReadOne({uint8_t(g.code | 0x40), 0, 0, 0, 0xCC, 0, 0, 0, 0xC0}, value));
    EXPECT_EQ(value.Kind(), g.kind);
    ASSERT_NE(value.Word(0), 0u);
    const stNode& node = *ValuePool().GetNode(value.Word(0));
    EXPECT_EQ(node.value.Kind(), g.kind);
    EXPECT_EQ(node.Key(), kA);
    EXPECT_EQ(node.Parent(), 0u);
  }
  // OBQ places its node under the parent id's node with the code's kind.
  const uint32_t parent = NewNodeHandle();
  NodeId own{};
  own[0] = 0x77;
  CValStreamWriter writer;
  writer.BeginQualifiedGroup(own, kValArr, kA, ValuePool().GetNode(parent)->id);
  EXPECT_FALSE(ReadOne(writer.JoinChunks(), value));
  EXPECT_EQ(value.Kind(), 'v');
  EXPECT_EQ(ValuePool().GetNode(value.Word(0))->Parent(), parent);
  EXPECT_EQ(ValuePool().GetNode(value.Word(0))->id, own);
  // An address shorter than 20 bytes is not decoded.
  EXPECT_FALSE(ReadOne({kValAdr, 1, 2, 3}, value));
  CValStreamReader none;
  EXPECT_FALSE(none.ReadValue(value));
}

TEST_F(CValStreamReaderTest, ValueFamilies) {
  const struct {
    int a, b;
    bool same;
  } cases[] = {
      {kValObj, kValObj, true}, {kValObj, kValDel, true},  {kValObj, kValArr, false},
      {kValArr, kValDel, true}, {kValDel, kValArr, true},  {kValDel, kValObj, true},
      {kValIn0, kValIn8, true}, {kValIn2, kValUn2, false}, {kValUn0, kValUn4, true},
      {kValFl0, kValFl8, true}, {kValTru, kValFls, true},  {kValStw, kValSt0, true},
      {kValSt0, kValShw, true}, {kValSt0, kValSta, false}, {kValSta, kValSt0, true},
      {kValFna, kValSha, true}, {kValSta, kValStw, false}, {kValStu, kValSt0, true},
      {kValShu, kValStu, true}, {kValCur, kValIn8, false}, {kValRef, kValRef, true},
  };
  for (const auto& c : cases) EXPECT_EQ(SameValueFamily(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST_F(CValStreamReaderTest, CursorsOverWriterRangeAndChunksAgree) {
  CValStreamWriter writer;
  const std::string payload(1'000, 'x');
  for (int i = 0; i < 200; ++i) {
    writer.PutInt(i, kA);
    writer.PutText8(payload.data(), uint32_t(i * 5), 0);
  }
  ASSERT_GT(writer.Chunks().size(), 2u);
  const Bytes joined = writer.JoinChunks();
  auto visit = [](CValStreamCursor& cursor) {
    std::vector<const uint8_t*> starts;
    std::vector<int32_t> lengths;
    for (bool more = cursor.First(); more; more = cursor.Next()) {
      lengths.push_back(cursor.Reader().PayloadLength());
      starts.push_back(cursor.Reader().Item());
    }
    return lengths;
  };
  CValStreamCursor overWriter, overRange, overChunks;
  overWriter.InitWriter(writer);
  overRange.InitRange(joined.data(), joined.size());
  overChunks.InitChunks(writer.Chunks());
  const auto expected = visit(overWriter);
  EXPECT_EQ(expected.size(), 400u);
  EXPECT_EQ(visit(overRange), expected);
  EXPECT_EQ(visit(overChunks), expected);
  for (CValStreamCursor* cursor : {&overWriter, &overRange, &overChunks}) {
    ASSERT_TRUE(cursor->Seek(7));
    EXPECT_EQ(cursor->Current(), 7);
    EXPECT_EQ(cursor->Reader().PayloadLength(), 15);
    EXPECT_FALSE(cursor->Seek(400));
  }
  // A range stops at its end and at its first invalid item.
  CValStreamCursor cut;
  // IN0 with a key (5 bytes), ST0 (1), IN1 with a key (6), then STA of 5 cut to 1 byte.
  cut.InitRange(joined.data(), 16);
  int count = 0;
  for (bool more = cut.First(); more; more = cut.Next()) ++count;
  EXPECT_EQ(count, 4);
  ASSERT_TRUE(cut.Seek(3));
  EXPECT_EQ(cut.Reader().PayloadLength(), 1);
  Bytes broken{0x13, 1, 0x4A, 0, 0};
  cut.InitRange(broken.data(), broken.size());
  count = 0;
  for (bool more = cut.First(); more; more = cut.Next()) ++count;
  EXPECT_EQ(count, 1);
}

TEST_F(CValStreamReaderTest, Dumps) {
  CValStreamWriter writer;
  CValStreamCursor cursor;
  cursor.InitWriter(writer);
  std::u16string text;
  cursor.Dump(text);
  EXPECT_EQ(text, u"<--MRM 0 items\n");
  writer.PutInt(300, kA);
  writer.PutEmpty(kValNil, 0);
  writer.PutText(u"abc", 0);
  ASSERT_TRUE(cursor.Seek(1));
  cursor.Dump(text);
  EXPECT_EQ(text,
            u"<--MRM 3 items\n"
            u"  [00] - IN2 [A], len:   2 = 300\n"
            u"  [01] - NIL, len:   0 = NULL\n"
            u"  [02] - STA, len:   3 = abc\n");
  EXPECT_EQ(cursor.Current(), 1);
  EXPECT_EQ(cursor.Reader().Code(), kValNil);
  const Bytes joined = writer.JoinChunks();
  CValStreamCursor range;
  range.InitRange(joined.data(), joined.size());
  range.Dump(text);
  EXPECT_EQ(text.substr(0, 7), u"<--MRM\n");
  EXPECT_EQ(range.Current(), -1);
  CValStreamCursor chunks;
  chunks.InitChunks(writer.Chunks());
  chunks.Dump(text);
  EXPECT_EQ(text.substr(0, 15), u"<--MRM 3 items\n");
  std::string narrow;
  cursor.DumpA(narrow);
  EXPECT_EQ(narrow.substr(0, 15), "<--MRM 3 items\n");
}

TEST_F(CValStreamReaderTest, ItemTexts) {
  const uint32_t node = NewNodeHandle();
  std::u16string dashed;
  IdText(node, dashed, true);
  CValStreamWriter writer;
  writer.PutText(u"abc", enS::FromHandle(node));
  writer.PutItem(7, nullptr, 0, 0);
  writer.AddItem(writer.PutItem(7, nullptr, 0, 0));
  CValStreamReader reader;
  std::u16string text;
  ASSERT_TRUE(writer.ItemAt(0, reader));
  reader.ItemText(text);
  EXPECT_EQ(text, u"STA [" + dashed + u"], len:   3 = abc");
  ASSERT_TRUE(writer.ItemAt(1, reader));
  reader.ItemText(text);
  EXPECT_EQ(text, u"???, len:   0 = ");
  reader.Invalidate();
  reader.ItemText(text);
  EXPECT_EQ(text, u"ERR");
}

TEST_F(CValStreamReaderTest, ValueTextsByCode) {
  const uint32_t node = NewNodeHandle();
  const NodeId id = ValuePool().GetNode(node)->id;
  std::u16string dashed;
  IdText(node, dashed, true);
  const uint32_t parent = NewNodeHandle();
  std::u16string parentDashed;
  IdText(parent, parentDashed, true);
  CValStreamWriter nested;
  nested.PutInt(1, 0);
  const Bytes small = nested.JoinChunks();

  CValStreamWriter w;
  auto put = [&](int code, const Bytes& payload) {
    w.AddItem(w.PutItem(code, payload.data(), uint32_t(payload.size()), 0));
  };
  w.PutInt((int64_t(1) << 32) + 5, 0);
  w.PutReal(1.5, 0);
  float f = 1.5f;
  Bytes fl4(4);
  std::memcpy(fl4.data(), &f, 4);
  put(kValFl4, fl4);
  w.PutReal(0.0, 0);
  w.PutBool(true, 0);
  w.PutBool(false, 0);
  w.PutEmpty(kValNil, 0);
  w.PutCurrency(12345600, 0);
  CDateTime date(0);
  date.Set(2000, 2, 1, 10, 30, 0, true, false);
  w.PutDate(date, 0);
  w.PutUid(id, 0);
  w.PutKeyRef(kA, 0);
  w.PutText(u"", 0);
  put(kValCha, {0xC0});
  put(kValChw, {0x4F, 0x04});
  const struct {
    uint8_t code;
    const char16_t* marker;
  } markers[] = {{kValEnd, u"<<end>>"}, {kValObj, u"<<obj>>"}, {kValArr, u"<<arr>>"},
                 {kValWrp, u"<<wrp>>"}, {kValInc, u"<<inc>>"}, {kValDel, u"<<del>>"},
                 {kValRmv, u"<<rmv>>"}, {kValIp4, u"<<ip4>>"}, {kValDts, u"<<dts>>"},
                 {kValDtw, u"<<dtw>>"}, {kValDtm, u"<<dtm>>"}, {kValIp6, u"<<ip6>>"},
                 {kValFil, u"<<fil>>"}, {kValBin, u"<<bin>>"}};
  for (const auto& m : markers) put(m.code, Bytes(size_t(std::max(0, ValStreamPayloadSize(m.code))), 0));
  put(kValMrm, Bytes(2'048, 0));
  put(kValMrm, small);
  w.BeginQualifiedGroup(id, kValObj, kA, ValuePool().GetNode(parent)->id);
  put(kValStu, {'a'});
  put(kValShu, {'a'});

  struct Row {
    std::u16string text;
    bool value;
  };
  std::vector<Row> expected = {
      {u"5", true},          {u"1,5000", true},   {u"1,5000", true},
      {u"0,0", true},        {u"true", true},     {u"false", true},
      {u"NULL", true},       {u"1234 руб. 56 коп.", true},
      {date.FormatWithComma(), true},             {dashed, true},
      {u"A", true},          {u"", true},         {u"А", true},
      {u"я", true},
  };
  for (const auto& m : markers) expected.push_back({m.marker, false});
  expected.push_back({u"<<mrm>>", false});
  expected.push_back({u"<--MRM\n  [00] - IN1, len:   1 = 1\n", false});
  expected.push_back({u"<<obq>>: [OBJ], " + dashed + u", ARR: [A], Parent: " + parentDashed, false});
  expected.push_back({u"", false});
  expected.push_back({u"", false});
  ASSERT_EQ(w.ItemCount(), int32_t(expected.size()));
  const int32_t nodes = ValuePool().NodeCount();
  CValStreamCursor cursor;
  cursor.InitWriter(w);
  for (bool more = cursor.First(); more; more = cursor.Next()) {
    std::u16string text;
    const bool value = cursor.Reader().ValueText(text);
    const Row& row = expected[size_t(cursor.Current())];
    EXPECT_EQ(text, row.text) << cursor.Current();
    EXPECT_EQ(value, row.value) << cursor.Current();
  }
  // No text made a node.
  EXPECT_EQ(ValuePool().NodeCount(), nodes);
  // An address shorter than its 20 bytes has no text.
  const Bytes shortAddress{kValAdr, 1, 2, 3};
  CValStreamReader cutReader;
  ASSERT_TRUE(cutReader.Begin(shortAddress.data(), shortAddress.size()));
  std::u16string addressText = u"x";
  EXPECT_FALSE(cutReader.ValueText(addressText));
  EXPECT_EQ(addressText, u"");
  CValStreamReader none;
  std::u16string failed;
  EXPECT_FALSE(none.ValueText(failed));
  EXPECT_EQ(failed, u"<<err>>");
}

TEST_F(CValStreamReaderTest, EightBitTexts) {
  CValStreamWriter w;
  w.PutText(u"Привет", 0);
  w.PutText(u"日本", 0);
  w.PutText8("\xCF\xF0", 2, 0);
  const uint32_t node = NewNodeHandle();
  w.PutUid(ValuePool().GetNode(node)->id, 0);
  CValStreamReader reader;
  std::string text;
  ASSERT_TRUE(w.ItemAt(0, reader));
  EXPECT_TRUE(reader.ValueTextA(text));
  EXPECT_EQ(text, "\xCF\xF0\xE8\xE2\xE5\xF2");
  ASSERT_TRUE(w.ItemAt(1, reader));
  reader.ValueTextA(text);
  EXPECT_EQ(text, "  ");
  ASSERT_TRUE(w.ItemAt(2, reader));
  reader.ValueTextA(text);
  EXPECT_EQ(text, "\xCF\xF0");
  ASSERT_TRUE(w.ItemAt(3, reader));
  reader.ValueTextA(text);
  std::u16string dashed;
  IdText(node, dashed, true);
  EXPECT_EQ(text, std::string(dashed.begin(), dashed.end()));
  ASSERT_TRUE(w.ItemAt(0, reader));
  reader.ItemTextA(text);
  EXPECT_EQ(text, "STW, len:  12 = \xCF\xF0\xE8\xE2\xE5\xF2");
}

}  // namespace
