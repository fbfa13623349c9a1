/*
 * Checks that trees written in the text notation read back the same, in the pretty and the compact
 * layout. The trees are built by hand, at random or from source documents, and travel from the
 * store to text and back, or through a CValStreamWriter on the way. Each reading resets the store,
 * so trees are compared as text made by Describe, which shows nodes by id instead of by handle.
 * Whatever is needed from the first tree must therefore be turned into text before ReadFresh runs.
 * Values that come back changed have a test of their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/memory/ByteBuffer.h"
#include "core/notation/ValueTextLoad.h"
#include "core/notation/ValueTextStoreForm.h"
#include "core/notation/ValueTextStreamForm.h"
#include "core/store/CJPath.h"
#include "core/store/CJValue.h"
#include "core/store/MemoryPools.h"
#include "core/store/NameId.h"
#include "core/store/NodeBuilders.h"
#include "core/store/NodeIds.h"
#include "core/store/enS.h"
#include "core/stream/CValStreamWriter.h"

namespace {

// Key under which an include child, kind w, holds its file name as an r text.
constexpr uint32_t kIncludeName = 0xC55365A0;
const uint32_t kA = enS::FromText(u"A");
const uint32_t kB = enS::FromText(u"B");
const uint32_t kK = enS::FromText(u"K");
const uint32_t kL = enS::FromText(u"L");

// Fixed ids that differ for the small seeds used here. IdOf(5) starts with 9c ad be: 5 * 31 + 1 is
// 156, and each further byte adds 17, modulo 256.
NodeId IdOf(uint32_t seed) {
  NodeId id;
  for (int i = 0; i < 16; ++i) id[size_t(i)] = uint8_t(seed * 31 + uint32_t(i) * 17 + 1);
  return id;
}

std::string Hex(const uint8_t* bytes, size_t n) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < n; ++i) {
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 15];
  }
  return text;
}

std::string NodeIdText(uint32_t handle) {
  const stNode* node = ValuePool().NodePtr(handle);
  return node ? Hex(node->id.data(), 16) : "-";
}

// A key that survives a reset: a packed name's letters, a node key's id.
std::string KeyText(uint32_t key) {
  // A node key holds the handle of a node, which can differ from store to store, so the node's id
  // is shown in its place.
  if (enS::IsNodeKey(key)) return "%" + NodeIdText(key);
  char letters[33];
  const int n = enS::ToText8(key, letters);
  return "@" + std::string(letters, size_t(n));
}

// Gives the kind letter and then the content in a form that compares exactly. Texts become the
// numbers of their UTF-16 units, so zeros and lone surrogates stay visible: the text ~x is shown
// as s=126.120. with the final dot.
std::string ValueText(const CJValue& value) {
  std::string text(1, value.Kind() ? char(value.Kind()) : '0');
  text += '=';
  switch (value.Kind()) {
    case 's': case 'f': case 'r': case 'w': {
      const std::u16string units = value.GetText();
      for (char16_t unit : units) text += std::to_string(unsigned(unit)) + ".";
      return text;
    }
    case 'u': {
      std::string id;
      IdTextA(value.Word(0), id);
      return text + id;
    }
    case 'y': {
      uint32_t length = 0;
      const uint8_t* bytes = value.GetBytes(length);
      return text + (bytes ? Hex(bytes, length) : "");
    }
    case 'a': {
      CJPath path;
      path.FromValue(value);
      for (uint32_t key : path.keys) {
        if (!enS::IsEmptyName(key)) text += KeyText(key);
      }
      std::string id;
      if (path.handle) IdTextA(path.handle, id);
      return text + "/" + id;
    }
    case 'b':
      // A bit set in either word counts as true, so two true values with different words compare
      // equal.
      return text + (value.Word(0) || value.Word(1) ? "1" : "0");
    case 'g': case 'x': case 0:
      return text;
    default:
      // Integers, sums, dates and reals are shown by their raw 64 bits, so a real has to come back
      // bit for bit.
      return text + std::to_string(value.Word64());
  }
}

// The tree below node as text that does not depend on node numbers. Children under `listKeys`
// (written as lists, read back with fresh ids) and placeholder children are shown without ids.
std::string Describe(uint32_t node, const std::set<uint32_t>& listKeys) {
  CMMValPool& pool = ValuePool();
  const stNode* record = pool.NodePtr(node);
  if (!record) return "none";
  const uint8_t kind = record->value.Kind();
  std::string text(1, char(kind ? kind : '0'));
  std::vector<std::string> keys;
  for (uint32_t i = 0; i < record->keyCount; ++i) keys.push_back(KeyText(pool.FurtherKeyAt(*record, i)));
  // Further keys and children are sorted, so their order does not count; members are listed as
  // stored, so theirs does.
  std::sort(keys.begin(), keys.end());
  text += "<";
  for (const std::string& key : keys) text += key + " ";
  text += ">";
  for (uint32_t i = 0; i < record->memberCount; ++i) {
    const CJValue& value = *pool.MemberAt(*record, int32_t(i));
    // An r text counts in a w node, where it names the file; in other nodes it is left out of the
    // comparison.
    if (value.Kind() == 'r' && kind != 'w') continue;
    text += KeyText(value.Key()) + ":" + ValueText(value) + ";";
  }
  std::vector<std::string> children;
  const ChildSpan span = pool.ChildRange(node);
  for (int32_t i = span.first; i < span.end; ++i) {
    const uint32_t child = pool.ChildAt(i);
    // Empty children are passed over, so a tree that lost one still compares equal.
    if (pool.IsNodeEmpty(child)) continue;
    const stNode& c = *pool.NodePtr(child);
    std::string line = KeyText(c.Key());
    // The form bit is masked off because listKeys holds its keys without it.
    if (!IsNameId(c.id) && !listKeys.count(c.Key() & ~enS::kKeyFormBit)) {
      line += "#" + Hex(c.id.data(), 16);
    }
    children.push_back(line + "{" + Describe(child, listKeys) + "}");
  }
  std::sort(children.begin(), children.end());
  for (const std::string& child : children) text += child;
  return text;
}

std::string Document(uint32_t node, bool pretty) {
  ByteBuffer buffer;
  EXPECT_TRUE(ValueTextWriteFile(buffer, node, pretty, 100, {}));
  return std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Length());
}

// The document read into a fresh store; its root.
uint32_t ReadFresh(const std::string& document) {
  // Handles and node keys taken before this call no longer name the old nodes; packed names stay
  // usable.
  ResetMemoryPools();
  ValueTextSource source;
  uint32_t root = 0;
  EXPECT_TRUE(ValueTextLoad(source, reinterpret_cast<const uint8_t*>(document.data()),
                            document.size(), root, {}, nullptr));
  return root;
}

class ValueTextRoundTripTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMemoryPools(); }

  // value is a copy that gets the key here, so a caller can put one CJValue several times, as the
  // path test does with address.
  void Put(uint32_t node, CJValue value, uint32_t key, bool append = true) {
    value.SetKey(key);
    store_.SetMemberIfLive(node, value, append);
  }
  CJValue Make(uint8_t kind, int64_t word = 0) {
    CJValue value;
    value.Init();
    value.SetKind(kind);
    value.SetWord64(word);
    return value;
  }
  CJValue Text(std::u16string_view text, uint8_t kind = 's') {
    CJValue value;
    value.InitTextKind(kind, text);
    return value;
  }
  // Checks that node reads back the same in both layouts; the compact document.
  std::string ExpectRoundTrip(uint32_t node, const std::set<uint32_t>& listKeys) {
    const std::string before = Describe(node, listKeys);
    // Both documents are written before the first ReadFresh, which drops node from the store.
    const std::string pretty = Document(node, true);
    const std::string compact = Document(node, false);
    EXPECT_EQ(Describe(ReadFresh(pretty), listKeys), before) << pretty;
    EXPECT_EQ(Describe(ReadFresh(compact), listKeys), before) << compact;
    return compact;
  }
  // Checks that source read into the store and source read as stream items, written back in the
  // stream form in both layouts and read into the store, give the same tree.
  void ExpectStreamRoundTrip(const std::string& source, const std::set<uint32_t>& listKeys) {
    const std::string expected = Describe(ReadFresh(source), listKeys);
    ResetMemoryPools();
    CValStreamWriter stream;
    ValueTextSource origin;
    uint32_t unused = 0;
    ASSERT_TRUE(ValueTextLoad(origin, reinterpret_cast<const uint8_t*>(source.data()),
                              source.size(), unused, {}, &stream));
    // The second pass writes the same stream again, after ReadFresh in the first pass has reset
    // the store.
    for (bool pretty : {true, false}) {
      ByteBuffer buffer;
      ASSERT_TRUE(ValueTextWriteDoc(buffer, stream, pretty, 100));
      const std::string written(reinterpret_cast<const char*>(buffer.Data()), buffer.Length());
      EXPECT_EQ(Describe(ReadFresh(written), listKeys), expected) << source << "\n" << written;
    }
  }

  CMMValPool& store_ = ValuePool();
};

TEST_F(ValueTextRoundTripTest, FixtureOfEveryKind) {
  uint32_t root = 0;
  // root is 0 at this point; the call makes the node and stores its handle in root.
  SetIntMember(root, 31, kA, false);
  for (int i = 1; i <= 3; ++i) SetIntMember(root, -i, kL, true);
  Put(root, Make('b', 1), enS::FromText(u"BOOL"));
  Put(root, Make('b', 0), enS::FromText(u"BOOL"));
  Put(root, Make(0), enS::FromText(u"NULL"));
  CJValue real = Make('l');
  real.SetReal(-1.0 / 3);
  Put(root, real, enS::FromText(u"REAL"));
  Put(root, Make('c', -124500), enS::FromText(u"SUM"));
  CDateTime date(0);
  date.Set(44, 3, 12, 10, 30, 0, false, false);
  Put(root, Make('d', date.GetRaw()), enS::FromText(u"DATE"));
  // These texts strain the quoting: quote and backslash, control characters, a leading ~, a
  // surrogate pair, a zero unit, a lone surrogate and nothing at all. The length 6 counts the pair
  // as two units and keeps the zero, at which the bare literal would end.
  const std::u16string texts[] = {u"Привет \"мир\"\\", u"\b\t\n\f\r\x01", u"~x",
                                  std::u16string(u"\U0001F600 a\0b", 6),
                                  {char16_t(0xD800), u'z'}, u""};
  for (const std::u16string& text : texts) Put(root, Text(text), enS::FromText(u"TEXT"));
  Put(root, Text(u"dir/file.txt", 'f'), enS::FromText(u"FILE"));
  const uint8_t bytes[] = {0x00, 0x01, 0xAB, 0xFF};
  CJValue byteArray;
  byteArray.InitBytes(bytes, 4);
  Put(root, byteArray, enS::FromText(u"BYTES"));
  // A node made for its id alone, without a parent. The UID value holds its handle, and the text
  // has to carry the id instead.
  const uint32_t named = store_.NodeForId(0, 0, IdOf(7));
  CJValue uid = Make('u');
  uid.SetWord(0, named);
  Put(root, uid, enS::FromText(u"UID"));
  CJPath path;
  path.Clear();
  path.AddKey(kK);
  path.AddKey(kL);
  CJValue address;
  address.InitAddress(path);
  Put(root, address, enS::FromText(u"ADDR"));
  Put(root, Make('g'), enS::FromText(u"GONE"));
  // A placeholder child with further keys (packed and node keys), a nested object and a list
  // of one key.
  uint32_t placeholder = store_.FindOrAddChild(root, kB, kB, 'o', false);
  store_.AddKey(placeholder, enS::FromText(u"TAG"));
  store_.AddKey(placeholder, enS::FromNode(store_.NodeForId(0, 0, IdOf(8))));
  SetIntMember(placeholder, 1, kA, false);
  uint32_t nested = store_.FindOrAddChild(placeholder, kK, kK, 'o', false);
  SetIntMember(nested, 2, kA, true);
  SetIntMember(nested, 3, kA, true);
  store_.AddKey(nested, kL);  // its own key stays; a further key of the nested node
  store_.AddKey(nested, enS::FromText(u"MORE"));
  // Children with ids in an object group, and a list group of children.
  for (uint32_t i = 0; i < 3; ++i) {
    uint32_t child = store_.NodeForId(root, enS::FromText(u"OBJ"), IdOf(20 + i));
    SetIntMember(child, i + 1, kA, false);
  }
  // Without the form bit the children are written as a list in square brackets and lose their ids;
  // under OBJ, where the bit is left as it is, they form a group in which each child keeps its id.
  const uint32_t listKey = enS::FromText(u"ARR") & ~enS::kKeyFormBit;
  for (uint32_t i = 0; i < 3; ++i) {
    uint32_t child = store_.NodeForId(root, listKey, IdOf(30 + i));
    SetIntMember(child, 10 + i, kA, false);
    uint32_t inner = store_.FindOrAddChild(child, kB, kB, 'o', false);
    Put(inner, Text(u"inner"), kA);
  }
  // An include naming its file (not there: nothing is read for it).
  uint32_t include = store_.FindOrAddChild(root, enS::FromText(u"INC"), enS::FromText(u"INC"),
                                           'w', false);
  Put(include, Text(u"missing-sub.txt", 'r'), kIncludeName, false);
  ExpectRoundTrip(root, {listKey & ~enS::kKeyFormBit});
}

TEST_F(ValueTextRoundTripTest, TypeLetterAndPathBreaksAreAvoided) {
  // A run mixing file names and texts: each letter its own list.
  uint32_t root = NewNodeHandle();
  // A type letter before a bracket covers the strings of the whole list, so f1, s1 and f2 in one
  // list would turn s1 into a file name.
  Put(root, Text(u"f1", 'f'), kA);
  Put(root, Text(u"s1"), kA);
  Put(root, Text(u"f2", 'f'), kA);
  // An address followed by a "%" value in one list.
  CJPath path;
  path.Clear();
  path.AddKey(kK);
  CJValue address;
  address.InitAddress(path);
  CDateTime date(0);
  date.Set(2000, 1, 2, 0, 0, 0, true, false);
  // A path may itself end in a % id, so the blank in "@K %" keeps the date or id that follows an
  // address a value of its own.
  Put(root, address, kB);
  Put(root, Make('d', date.GetRaw()), kB);
  CJValue uid = Make('u');
  uid.SetWord(0, store_.NodeForId(0, 0, IdOf(3)));
  Put(root, address, kB);
  Put(root, uid, kB);
  const std::string compact = ExpectRoundTrip(root, {});
  EXPECT_NE(compact.find("@A:f[\"f1\"]@A:[\"s1\"]@A:f[\"f2\"]"), std::string::npos) << compact;
  EXPECT_NE(compact.find("@K %"), std::string::npos) << compact;
}

TEST_F(ValueTextRoundTripTest, DeletedRemovedAndIncludedChildrenWithIdsReadBack) {
  uint32_t root = NewNodeHandle();
  const uint32_t group = enS::FromText(u"OBJ");
  const uint8_t kinds[] = {'o', 'x', 'g', 'w', 'o', 'x'};
  for (uint32_t i = 0; i < 6; ++i) {
    uint32_t child = store_.NodeForId(root, group, IdOf(40 + i));
    if (kinds[i] == 'o') SetIntMember(child, i + 1, kA, false);
    if (kinds[i] == 'w') Put(child, Text(u"missing-sub.txt", 'r'), kIncludeName, false);
    // The kind is set last, over whatever the steps above gave the node.
    store_.NodePtr(child)->value.SetKind(kinds[i]);
  }
  // Members after the group keep their place.
  SetIntMember(root, 7, kB, false);
  const std::string compact = ExpectRoundTrip(root, {});
  // Children 1, 2 and 3 are the x, g and w nodes. Each is written as a mark after its id: ! for x,
  // ^ for g, and w with the file name. Child 5, an x at the end of the group, is covered by the
  // round trip alone.
  for (uint32_t i : {1u, 2u, 3u}) {
    const std::string mark = i == 1 ? ":!" : (i == 2 ? ":^" : ":w\"missing-sub.txt\"");
    EXPECT_NE(compact.find("%" + Hex(IdOf(40 + i).data(), 16) + mark), std::string::npos)
        << compact;
  }
}

TEST_F(ValueTextRoundTripTest, LossyCasesArePinned) {
  uint32_t root = NewNodeHandle();
  const uint32_t named = store_.NodeForId(0, 0, IdOf(5));
  CJValue refNode;
  // InitRef takes a node handle here and a packed key below, and the two come back as different
  // kinds.
  refNode.InitRef(int32_t(named));
  Put(root, refNode, enS::FromText(u"N"));
  CJValue refKey;
  refKey.InitRef(int32_t(kK));
  Put(root, refKey, enS::FromText(u"M"));
  uint32_t placeholderNode = store_.FindOrAddChild(root, kL, kL, 'o', false);
  SetIntMember(placeholderNode, 1, kA, false);
  CJValue placeholderUid = Make('u');
  placeholderUid.SetWord(0, placeholderNode);
  Put(root, placeholderUid, enS::FromText(u"U"));
  Put(root, Make('x'), enS::FromText(u"DEL"));
  uint32_t array = store_.FindOrAddChild(root, kB, kB, 'v', false);
  SetIntMember(array, 5, kA, false);
  const std::string document = Document(root, false);
  // From here on the handles made above are void; the checks go by back, packed names and IdOf.
  const uint32_t back = ReadFresh(document);
  CMMValPool& pool = ValuePool();
  const stNode& record = *pool.GetNode(back);
  // A reference to a node comes back as the node's id, one to a key as an address.
  const CJValue* n = pool.FindMember(record, enS::FromText(u"N"));
  ASSERT_NE(n, nullptr) << document;
  EXPECT_EQ(n->Kind(), 'u');
  std::string id;
  IdTextA(n->Word(0), id);
  EXPECT_EQ(id, Hex(IdOf(5).data(), 16));
  const CJValue* m = pool.FindMember(record, enS::FromText(u"M"));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Kind(), 'a');
  // The id of a placeholder node has no text: a date 0.
  const CJValue* u = pool.FindMember(record, enS::FromText(u"U"));
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->Kind(), 'd');
  EXPECT_EQ(u->Word64(), 0);
  // A deleted member under a packed name vanishes.
  EXPECT_EQ(pool.FindMember(record, enS::FromText(u"DEL")), nullptr);
  // An array node keeps its content and comes back as an object.
  bool found = false;
  // at is an index among the children, which ChildAt turns into a handle, and it has meaning when
  // found is true.
  const int32_t at = pool.FindChild(back, kB, kB, found);
  ASSERT_TRUE(found) << document;
  const stNode& arrayBack = *pool.GetNode(pool.ChildAt(at));
  EXPECT_EQ(arrayBack.value.Kind(), 'o');
  ASSERT_NE(pool.FindMember(arrayBack, kA), nullptr);
  EXPECT_EQ(pool.FindMember(arrayBack, kA)->Word64(), 5);
}

// Random trees of the kinds that have a text form, written in both layouts and read back.
class RandomTree {
 public:
  // Without addresses and empty texts for the stream form, whose address items carry no member
  // keys and whose empty texts no kind.
  explicit RandomTree(uint32_t seed, bool addresses = true)
      : random_(seed), addresses_(addresses) {}

  // Adds to listKeys the keys whose children are written as lists. Describe needs them, since
  // those children get fresh ids on reading.
  uint32_t Build(std::set<uint32_t>& listKeys) {
    uint32_t root = NewNodeHandle();
    Fill(root, 0, listKeys);
    return root;
  }

 private:
  // n must be at least 1, as n - 1 would wrap. The algorithm of the distribution is left to the
  // standard library, so one seed can give different trees with different libraries.
  uint32_t Pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(random_); }
  uint32_t Key() {
    // With just six names repeats are likely, which gives runs of values under one key and
    // children that are found again.
    static const char16_t* const kNames[] = {u"A", u"B", u"C", u"NAME", u"X1", u"LONGER"};
    return enS::FromText(kNames[Pick(6)]);
  }
  std::u16string RandomText() {
    // The surrogate halves are drawn one at a time, so pairs and lone halves can both occur, as
    // can a zero inside a text.
    static const char16_t kUnits[] = {u'a', u'Z', u'0', u' ', u'"', u'\\', u'\n', u'\t', u'\x01',
                                      u'~', u'Ж', u'ё', u'€', 0, 0xD83D, 0xDE00, 0xDC00};
    std::u16string text;
    for (uint32_t n = Pick(8); n > 0; --n) text += kUnits[Pick(sizeof kUnits / 2)];
    return text;
  }
  CJValue RandomValue() {
    CJValue value;
    value.Init();
    // Without addresses Pick stops at 7, so the default branch, which makes them, is not reached.
    switch (Pick(addresses_ ? 9 : 8)) {
      case 0: value.SetKind('i'); value.SetWord64(int64_t(random_()) - (1ll << 31)); break;
      case 1: value.SetKind('b'); value.SetWord(0, 1); break;
      case 2: CJValue::FromDouble(value, double(int32_t(random_())) / 7.0); break;
      case 3: value.SetKind('c'); value.SetWord64(int64_t(random_()) * 100 - (1ll << 33)); break;
      case 4: {
        CDateTime date(0);
        // Days stop at 28, which exists in each month.
        date.Set(int(1 + Pick(2500)), int(1 + Pick(12)), int(1 + Pick(28)), int(Pick(24)),
                 int(Pick(60)), int(Pick(60)), Pick(4) != 0, false);
        value.SetKind('d');
        value.SetWord64(date.GetRaw());
        break;
      }
      case 5: {
        std::u16string text = RandomText();
        const uint8_t kind = Pick(3) ? 's' : 'f';
        // A stream has one code for every empty text.
        if (!addresses_) text = u"t" + text;
        value.InitTextKind(kind, text);
        break;
      }
      case 6: {
        uint8_t bytes[5];
        for (uint8_t& byte : bytes) byte = uint8_t(random_());
        // The length runs from 1 to 5, so an empty byte array does not occur.
        value.InitBytes(bytes, 1 + Pick(5));
        break;
      }
      case 7: {
        NodeId id;
        for (uint8_t& byte : id) byte = uint8_t(random_());
        value.SetKind('u');
        value.SetWord(0, ValuePool().NodeForId(0, 0, id));
        break;
      }
      default: {
        CJPath path;
        path.Clear();
        for (uint32_t n = 1 + Pick(3); n > 0; --n) path.AddKey(Key());
        value.InitAddress(path);
        break;
      }
    }
    return value;
  }
  void Fill(uint32_t node, int depth, std::set<uint32_t>& listKeys) {
    CMMValPool& pool = ValuePool();
    // A node gets at least one member, so that Describe does not pass over it as empty.
    for (uint32_t n = 1 + Pick(6); n > 0; --n) {
      CJValue value = RandomValue();
      value.SetKey(Key());
      pool.SetMemberIfLive(node, value, Pick(2) != 0);
    }
    if (Pick(3) == 0) pool.AddKey(node, Key());
    // The root has depth 0, so children reach down to depth 3. With at most three children a call,
    // one tree takes no more than 1 + 3 + 9 + 27 = 40 calls.
    if (depth >= 3) return;
    for (uint32_t n = Pick(4); n > 0; --n) {
      uint32_t child = 0;
      switch (Pick(3)) {
        case 0: {
          const uint32_t key = Key();
          // This may return a child made earlier under the same name, and Fill then adds to it.
          child = pool.FindOrAddChild(node, key, key, 'o', false);
          break;
        }
        case 1: {
          NodeId id;
          for (uint8_t& byte : id) byte = uint8_t(random_());
          child = pool.NodeForId(node, Key(), id);
          break;
        }
        default: {
          const uint32_t key = enS::FromText(u"LST") & ~enS::kKeyFormBit;
          listKeys.insert(key);
          NodeId id;
          for (uint8_t& byte : id) byte = uint8_t(random_());
          child = pool.NodeForId(node, key, id);
          break;
        }
      }
      Fill(child, depth + 1, listKeys);
    }
  }

  std::mt19937 random_;
  bool addresses_;
};

TEST_F(ValueTextRoundTripTest, RandomTreesReadBackTheSame) {
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    ResetMemoryPools();
    std::set<uint32_t> listKeys;
    const uint32_t root = RandomTree(seed).Build(listKeys);
    ExpectRoundTrip(root, listKeys);
    // A failure prints whole documents, so the run ends at the first seed that fails.
    if (HasFailure()) break;
  }
}

TEST_F(ValueTextRoundTripTest, RandomDocumentsReadBackTheSameThroughTheStreamForm) {
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    ResetMemoryPools();
    std::set<uint32_t> listKeys;
    const uint32_t root = RandomTree(seed, false).Build(listKeys);
    // Even seeds use the pretty layout and odd ones the compact, so the reader that fills the
    // stream meets both. The tree is turned into text before the call resets the store.
    ExpectStreamRoundTrip(Document(root, seed % 2 == 0), listKeys);
    if (HasFailure()) break;
  }
}

// The stream's address items carry a node and an index but no member keys, so addresses are
// left out here.
TEST_F(ValueTextRoundTripTest, StreamFormOfTheReaderReadsBackTheSame) {
  // With no list keys given, the children of G are compared by id too. Q mixes a short % number,
  // an integer and a full id in one list.
  ExpectStreamRoundTrip(
      "\xEF\xBB\xBF@100:{@A:&1f @L:[&1 &2 &3] @T:\"Привет\" @F:f\"x.txt\" @B:{@C:+ @D:{@E:$64}}"
      " @G:{%00112233445566778899aabbccddeeff:{@X:&1} %00112233445566778899aabbccddee00:{@X:&2}}"
      " @Q:[%1234 &5 %00112233445566778899aabbccddee00] @I:w\"sub.txt\"}",
      {});
}

// Runs of one key whose values change their type letter, and lists under the key of the node
// around them.
TEST_F(ValueTextRoundTripTest, StreamFormKeepsRunsOfMixedLettersAndNamedLists) {
  // Describe looks keys up without the form bit. Children in the D and L lists get fresh ids at
  // each reading, so their ids must stay out of the comparison.
  const uint32_t d = enS::FromText(u"D") & ~enS::kKeyFormBit;
  const uint32_t l = enS::FromText(u"L") & ~enS::kKeyFormBit;
  // The letter f covers the strings of its list and not the numbers between them. In some sources
  // an inner list bears the key of the node around it, as @D inside @D, and a member after it,
  // such as @C:&4, must still land in the outer node.
  const char* const kSources[] = {
      "@100: {@N:f[ \"a.txt\" &5 ]}",
      "@100:{@N:f[\"a.txt\" &5 \"b.txt\" &6] @M:&1}",
      "@100:{@N:[&5 &6] @N:f[\"a.txt\"] @N:[\"b\"]}",
      "@100:{@B:{@N:f[\"a.txt\" \"b.txt\" &5] @C:&1}}",
      "@100: { @D: &1 @D: [ {@B:&2} {@B:&3} ] }",
      "@100: {@D: { @A: &1 @D: [ {@B:&2} {@B:&3} ] }}",
      "@100:{@D:{@A:&1 @D:[{@B:&2} {@B:&3}] @C:&4} @E:&5}",
      "@100:{@L:{@L:{@L:[{@B:&2}] @A:&1}}}",
      // Deleted and included children with ids among others of their collection.
      "@100:{@G:{%00112233445566778899aabbccddeeff:! %00112233445566778899aabbccddee00:{@X:&1}"
      " %00112233445566778899aabbccddee01:w\"missing-sub.txt\"} @B:&2}",
      "@100:{@G:{%00112233445566778899aabbccddee00:{@X:&1} %00112233445566778899aabbccddeeff:!}}",
  };
  for (const char* source : kSources) {
    ResetMemoryPools();
    ExpectStreamRoundTrip(source, {d, l});
  }
}

}  // namespace
