/*
 * Builds small node trees in the store, writes them as JSON text and compares the bytes, then
 * reads JSON back into nodes and checks kinds and values. Values that JSON has no type for travel
 * as strings with a "~" mark, while names carry "@" for a packed name or "%" for a node id. The
 * tests share the global pools, which the fixture resets before each one, so node handles do not
 * carry over between tests. The writer is also checked against Python's json module, and the
 * reader against cut, unbalanced and deeply nested input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "core/memory/ByteBuffer.h"
#include "core/notation/JsonTextForm.h"
#include "core/store/CJPath.h"
#include "core/store/CJValue.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeBuilders.h"
#include "core/store/NodeIds.h"
#include "core/store/enS.h"
#include "core/time/CDateTime.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TempHome.h"

namespace {

// These keys are computed once at start-up and used after each reset of the pools, so a packed
// name has to keep its meaning without the store.
const uint32_t kA = enS::FromText(u"A");
const uint32_t kB = enS::FromText(u"B");
const uint32_t kK = enS::FromText(u"K");
const std::string kBom = "\xEF\xBB\xBF";
// The hex form of CountingId() with its default last byte; the two must be changed together.
const std::string kId = "00112233445566778899aabbccddeeff";

// Byte i is i * 0x11, so the id reads 00, 11, 22 and so on. The default last byte, 0xFF, is what
// the loop gives for i = 15; another value makes a different id with the same first 15 bytes.
NodeId CountingId(uint8_t last = 0xFF) {
  NodeId id;
  for (int i = 0; i < 16; ++i) id[size_t(i)] = uint8_t(i * 0x11);
  id[15] = last;
  return id;
}

// Builds a value from its raw kind and 64-bit payload. Init comes first so that the fields not set
// here have a defined state; the key is left to Put.
CJValue Make(uint8_t kind, int64_t word) {
  CJValue value;
  value.Init();
  value.SetKind(kind);
  value.SetWord64(word);
  return value;
}

CJValue Real(double real) {
  CJValue value = Make('l', 0);
  value.SetReal(real);
  return value;
}

CJValue Text(std::u16string_view text, uint8_t kind = 's') {
  CJValue value;
  value.InitTextKind(kind, text);
  return value;
}

// Goes through CDateTime so that the payload has the encoding the store uses. With ad false the
// year counts before the era.
CJValue Date(int year, int month, int day, int hour, int minute, int second, bool ad) {
  CDateTime date(0);
  date.Set(year, month, day, hour, minute, second, ad, false);
  return Make('d', date.GetRaw());
}

class JsonTextFormTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMemoryPools(); }

  // Returns "(none)" when the writer reports that there is no document, which keeps that case
  // apart from an empty string.
  std::string Write(uint32_t node, bool pretty) {
    ByteBuffer buffer;
    if (!JsonWriteDoc(buffer, node, pretty)) return "(none)";
    return std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Length());
  }
  // The compact document without its mark.
  std::string Compact(uint32_t node) {
    const std::string text = Write(node, false);
    // rfind with position 0 can match only at the very start, so this is a prefix test. Text
    // without the mark, such as "(none)", passes through unchanged.
    return text.rfind(kBom, 0) == 0 ? text.substr(kBom.size()) : text;
  }
  // The value is taken by copy, so stamping the key on it leaves the caller's value alone. With
  // append set, further members can be stored under a key that is already in use.
  void Put(uint32_t node, CJValue value, uint32_t key, bool append = false) {
    value.SetKey(key);
    store_.SetMemberIfLive(node, value, append);
  }
  // Reads into node, or into a new root when node is 0. JsonRead fills in the local copy of the
  // handle, so the caller has to use the returned one.
  uint32_t Read(const std::string& text, uint32_t node = 0, bool typed = true,
                bool* result = nullptr) {
    const bool ok = JsonRead(reinterpret_cast<const uint8_t*>(text.data()), text.size(), node,
                             nullptr, typed);
    if (result) *result = ok;
    return node;
  }
  // Gives null when the node has no such member. The node itself must exist, since its record is
  // dereferenced without a test.
  const CJValue* Member(uint32_t node, uint32_t key) {
    return store_.FindMember(*store_.GetNode(node), key);
  }
  // The members of node under key, in order.
  std::vector<CJValue> Members(uint32_t node, uint32_t key) {
    std::vector<CJValue> found;
    const stNode& record = *store_.GetNode(node);
    for (uint32_t i = 0; i < record.memberCount; ++i) {
      const CJValue* value = store_.MemberAt(record, int32_t(i));
      // Keys are compared with enS::Equal and not by their raw numbers.
      if (enS::Equal(value->Key(), key)) found.push_back(*value);
    }
    return found;
  }
  std::vector<uint32_t> Children(uint32_t node) {
    std::vector<uint32_t> found;
    // The range is half-open: end is one past the last child.
    const ChildSpan span = store_.ChildRange(node);
    for (int32_t i = span.first; i < span.end; ++i) found.push_back(store_.ChildAt(i));
    return found;
  }

  // Bound when the fixture is constructed, which is before SetUp runs, so resetting the pools must
  // leave the pool object itself in place.
  CMMValPool& store_ = ValuePool();
};

TEST_F(JsonTextFormTest, OneIntegerInBothLayouts) {
  // A handle of 0 makes the setter create the node and store the new handle in root.
  uint32_t root = 0;
  SetIntMember(root, 1, kA, false);
  EXPECT_EQ(Write(root, true), kBom + "{\r\n  \"@A\": 1\r\n}");
  EXPECT_EQ(Write(root, false), kBom + "{\"@A\":1}");
  // A handle that has no content yet gives no document at all, not an empty pair of braces.
  EXPECT_EQ(Write(NewNodeHandle(), true), "(none)");

  // An empty child object goes with its name, and no comma is left before the brace.
  uint32_t child = store_.FindOrAddChild(root, kB, kB, 'o', false);
  (void)child;
  EXPECT_EQ(Compact(root), "{\"@A\":1}");

  const std::filesystem::path file = testsupport::MakeScratchFolder("json") / "a.json";
  // This must come before the successful save below: the check that no file appears would mean
  // nothing once the file exists.
  EXPECT_FALSE(JsonSaveFile(NewNodeHandle(), file.u16string(), true));
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(JsonSaveFile(root, file.u16string(), true));
  // The sizes agree only if the mark is written to the file too and the line ends are not
  // translated.
  EXPECT_EQ(std::filesystem::file_size(file), Write(root, true).size());
}

TEST_F(JsonTextFormTest, ValuesByKind) {
  const uint32_t named = store_.NodeForId(0, 0, CountingId());
  CJPath path;
  path.Clear();
  path.AddKey(kK);
  path.handle = named;
  CJValue address;
  address.InitAddress(path);
  CJPath noKey;
  noKey.Clear();
  // An address that names a node but no key has no text form, so the table below expects it to be
  // left out.
  noKey.handle = named;
  CJValue addressWithoutKey;
  addressWithoutKey.InitAddress(noKey);
  CJValue refNode;
  // The same reference kind can hold a node handle or a key. The writer tells them apart: the
  // first gives the node's 32 hex digits, the second the name.
  refNode.InitRef(int32_t(named));
  CJValue refKey;
  refKey.InitRef(int32_t(kK));
  CJValue uid = Make('u', 0);
  // An id value holds the handle of a node; the text shows that node's 16-byte id instead, as
  // handles have no meaning outside the store.
  uid.SetWord(0, named);
  const uint8_t bytes[] = {0x01, 0xAB};
  CJValue byteArray;
  byteArray.InitBytes(bytes, 2);
  struct Case {
    const char* what;
    CJValue value;
    std::string json;  // empty: left out with its name
  };
  // Currency has four implied decimals: -124500 / 10000 = -12.45. An integral real keeps its ".0"
  // so that it reads back as a real, and NaN and infinity become null because JSON has no such
  // numbers. A text that starts with "~" gets a second one, which keeps it from being taken for a
  // typed value.
  const std::vector<Case> cases = {
      {"null", Make(0, 0), "null"},
      {"true", Make('b', 1), "true"},
      {"false", Make('b', 0), "false"},
      {"negative", Make('i', -42), "-42"},
      {"64-bit", Make('i', std::numeric_limits<int64_t>::max()), "9223372036854775807"},
      {"real", Real(1.5), "1.5"},
      {"integral real", Real(2.0), "2.0"},
      {"large real", Real(1e300), "1e+300"},
      {"digits kept", Real(1.23456789), "1.23456789"},
      {"NaN", Real(std::nan("")), "null"},
      {"infinity", Real(-INFINITY), "null"},
      {"currency", Make('c', -124500), "\"~$-12.45\""},
      {"date", Date(2000, 3, 12, 0, 0, 0, true), "\"~#2000-03-12\""},
      {"date and time", Date(2000, 3, 12, 10, 30, 0, true), "\"~#2000-03-12 10:30:00\""},
      {"before the era", Date(44, 3, 12, 0, 0, 0, false), "\"~#0044-03-12BC\""},
      {"id", uid, "\"~%" + kId + "\""},
      {"reference to a node", refNode, "\"~@" + kId + "\""},
      {"reference to a key", refKey, "\"~@K\""},
      {"address", address, "\"~%" + kId + "@K\""},
      {"address without key", addressWithoutKey, ""},
      {"removed", Make('g', 0), "\"~^\""},
      {"deleted", Make('x', 0), "\"~!\""},
      {"bytes", byteArray, "\"01ab\""},
      {"tilde text", Text(u"~x"), "\"~~x\""},
      {"file name", Text(u"a.txt", 'f'), "f\"a.txt\""},
      {"label", Text(u"left out", 'r'), ""},
      {"include text", Text(u"left out", 'w'), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t root = 0;
    // The second member shows that a value left out takes its name and its comma along. It is set
    // first, yet A comes out before B.
    SetBoolMember(root, 1, kB, false);
    Put(root, c.value, kA);
    ASSERT_NE(root, 0u);
    EXPECT_EQ(Compact(root), c.json.empty() ? "{\"@B\":true}" : "{\"@A\":" + c.json + ",\"@B\":true}");
  }
}

TEST_F(JsonTextFormTest, StringEscapes) {
  // Built from single units because a universal character name in a literal may not denote a
  // surrogate.
  const std::u16string lone = {u'a', char16_t(0xDC00)};
  struct Case {
    std::u16string text;
    std::string json;
  };
  // Control characters without a short escape get four hex digits, and "/" stays as it is. Other
  // characters go out as plain UTF-8, a surrogate pair as one four-byte sequence. A lone surrogate
  // has no valid UTF-8 form and is therefore escaped.
  const std::vector<Case> cases = {
      {u"q\"b\\s/", "\"q\\\"b\\\\s/\""},
      {u"\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
      {u"\x01\x1f", "\"\\u0001\\u001f\""},
      {u"Привет", "\"Привет\""},
      {u"\U0001F600", "\"\xF0\x9F\x98\x80\""},
      {lone, "\"a\\udc00\""},
  };
  for (const Case& c : cases) {
    uint32_t root = NewNodeHandle();
    Put(root, Text(c.text), kA);
    EXPECT_EQ(Compact(root), "{\"@A\":" + c.json + "}");
  }
}

TEST_F(JsonTextFormTest, NodesAndTheirNames) {
  uint32_t root = 0;
  SetIntMember(root, 1, kA, false);
  uint32_t keyed = store_.FindOrAddChild(root, kK, kK, 'o', false);
  SetIntMember(keyed, 2, kB, false);
  uint32_t array = store_.FindOrAddChild(root, kB, kB, 'v', false);
  SetIntMember(array, 3, kA, true);
  // In a list a member of kind 'r' leaves only its letter, while in an object it is dropped with
  // its name.
  Put(array, Text(u"label", 'r'), kA, true);
  Put(array, Text(u"f.txt", 'f'), kA, true);
  // Elements of a list have no name, so key 0 is passed; append makes a new child each time and
  // does not look for an existing one.
  uint32_t element = store_.FindOrAddChild(array, 0, 0, 'o', true);
  SetIntMember(element, 4, kA, false);
  // A child of kind 'w' is not written, so the result has no second "@A".
  uint32_t include = store_.FindOrAddChild(root, kA, kA, 'w', false);
  Put(include, Text(u"sub.txt", 'r'), 0xC55365A0);
  // A child of kind 'g' has no content, yet it is not dropped as an empty object would be: its
  // mark is written in place of a value.
  uint32_t gone = store_.FindOrAddChild(root, enS::FromText(u"G"), enS::FromText(u"G"), 'g', false);
  (void)gone;
  EXPECT_EQ(Compact(root),
            "{\"@A\":1,\"@B\":[3,r,f\"f.txt\",{\"@A\":4}],\"@G\":\"~^\",\"@K\":{\"@B\":2}}");
  // A keyed node of an object is wrapped with its name.
  EXPECT_EQ(Compact(keyed), "{\"@K\":{\"@B\":2}}");
  EXPECT_EQ(Write(keyed, true), kBom + "{\r\n  \"@K\": {\r\n    \"@B\": 2\r\n  }\r\n}");
}

TEST_F(JsonTextFormTest, PythonReadsWhatIsWritten) {
  uint32_t root = NewNodeHandle();
  Put(root, Text(u"ctl \x01\x1f tab\t quote\" back\\ Привет \U0001F600"), kA);
  Put(root, Text(u"label", 'r'), kB, true);
  SetIntMember(root, std::numeric_limits<int64_t>::min(), kK, false);
  // This is 2^53 + 1, which a double cannot hold. A path through floating point would turn it into
  // 9007199254740992.
  SetIntMember(root, 9007199254740993, kK, true);
  SetRealMember(root, 0.1, enS::FromText(u"R"), false);
  SetRealMember(root, 1e300, enS::FromText(u"R"), true);
  // A further key of the node has no place in the text: LBL does not occur in the expected output.
  store_.AddKey(root, enS::FromText(u"LBL"));
  uint32_t array = store_.FindOrAddChild(root, enS::FromText(u"ARR"), enS::FromText(u"ARR"), 'v',
                                         false);
  for (int i = 0; i < 2; ++i) {
    uint32_t element = store_.FindOrAddChild(array, 0, 0, 'o', true);
    SetIntMember(element, i + 1, kA, false);
    uint32_t inner = store_.FindOrAddChild(element, kB, kB, 'v', false);
    SetIntMember(inner, 5 + i, kA, true);
    SetNullMember(inner, kA, true);
  }
  // File names carry their kind letter, outside JSON: none is written here.
  uint32_t include = store_.FindOrAddChild(root, enS::FromText(u"INC"), enS::FromText(u"INC"),
                                           'w', false);
  Put(include, Text(u"sub.txt", 'r'), 0xC55365A0);
  // The integer would be writable by itself, but the whole node of kind 'w' is passed over with
  // its content.
  SetIntMember(include, 7, kA, false);
  const std::filesystem::path folder = testsupport::MakeScratchFolder("json");
  // Members come before child nodes, so "@ARR" stands last. The reals are given as hexadecimal
  // floats, which makes the comparison exact to the last bit.
  const std::string expected =
      "[['@A', 'ctl \\x01\\x1f tab\\t quote\" back\\\\ Привет 😀'], "
      "['@K', -9223372036854775808], ['@K', 9007199254740993], ['@R', '0x1.999999999999ap-4'], "
      "['@R', '0x1.7e43c8800759cp+996'], ['@ARR', [[['@A', 1], ['@B', [5, None]]], "
      "[['@A', 2], ['@B', [6, None]]]]]]\n";
  for (bool pretty : {true, false}) {
    const std::filesystem::path file = folder / (pretty ? "pretty.json" : "compact.json");
    ASSERT_TRUE(JsonSaveFile(root, file.u16string(), pretty));
    // The pairs hook turns each object into a list of name and value pairs, so repeated names and
    // their order survive, which a dict would lose. The encoding utf-8-sig takes off the mark, and
    // strict parsing refuses raw control characters inside strings.
    const testsupport::PeerRun run = testsupport::RunPython(
        "import json, sys\n"
        "def pairs(p): return [[k, v] for k, v in p]\n"
        "def show(v):\n"
        "    if isinstance(v, float): return v.hex()\n"
        "    if isinstance(v, list): return [show(x) for x in v]\n"
        "    return v\n"
        "with open(sys.argv[1], encoding='utf-8-sig') as f:\n"
        "    doc = json.load(f, strict=True, object_pairs_hook=pairs)\n"
        "print(show(doc))\n",
        {file.string()});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output, expected) << (pretty ? "pretty" : "compact");
  }
}

TEST_F(JsonTextFormTest, TypedValuesReadBack) {
  const uint32_t named = store_.NodeForId(0, 0, CountingId());
  uint32_t root = 0;
  SetIntMember(root, -5, kA, false);
  SetIntMember(root, std::numeric_limits<int64_t>::max(), kA, true);
  SetBoolMember(root, 1, kA, true);
  SetNullMember(root, kA, true);
  const uint32_t kR = enS::FromText(u"R");
  for (double x : {1.23456789, 2.0, 1e300, -0.0}) SetRealMember(root, x, kR, true);
  const uint32_t kT = enS::FromText(u"T");
  Put(root, Text(u"~x"), kT, true);
  Put(root, Text(u"plain"), kT, true);
  Put(root, Text(u""), kT, true);
  const uint32_t kC = enS::FromText(u"C");
  // The amounts are -12.45, -0.45, 0.45 and 12345.67. For -4500 the whole part is 0, so the minus
  // sign must not get lost with it.
  for (int64_t amount : {-124500, -4500, 4500, 123456700}) Put(root, Make('c', amount), kC, true);
  const uint32_t kD = enS::FromText(u"D");
  // Years 1, 12 and 44 are small enough to be mistaken for a day, a month or a shortened year, and
  // two dates lie before the era.
  const std::vector<CJValue> dates = {Date(12, 3, 5, 0, 0, 0, true), Date(1, 1, 31, 0, 0, 0, true),
                                      Date(44, 3, 12, 0, 0, 0, false),
                                      Date(2000, 3, 12, 10, 30, 15, true),
                                      Date(500, 6, 1, 23, 59, 58, false)};
  for (const CJValue& date : dates) Put(root, date, kD, true);
  CJValue uid = Make('u', 0);
  uid.SetWord(0, named);
  const uint32_t kU = enS::FromText(u"U");
  Put(root, uid, kU);
  Put(root, Make('g', 0), enS::FromText(u"GONE"));
  uint32_t deleted = store_.FindOrAddChild(root, enS::FromText(u"DEL"), enS::FromText(u"DEL"), 'x',
                                           false);
  (void)deleted;
  uint32_t array = store_.FindOrAddChild(root, kB, kB, 'v', false);
  for (int i = 0; i < 3; ++i) SetIntMember(array, i, kA, true);
  uint32_t objects = store_.FindOrAddChild(root, kK, kK, 'v', false);
  for (int i = 0; i < 3; ++i) {
    uint32_t element = store_.FindOrAddChild(objects, 0, 0, 'o', true);
    SetIntMember(element, 10 + i, kA, false);
  }

  for (bool pretty : {true, false}) {
    SCOPED_TRACE(pretty ? "pretty" : "compact");
    const std::string text = Write(root, pretty);
    // The pools are not reset between writing and reading, so the id in the text leads back to the
    // node already in the store. That is why the handle can be compared with named below.
    const uint32_t back = Read(text);
    ASSERT_NE(back, 0u);
    // Repeated names must not overwrite one another: four entries named "@A" give four members in
    // the order written.
    const std::vector<CJValue> a = Members(back, kA);
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[0].Kind(), 'i');
    EXPECT_EQ(a[0].Word64(), -5);
    EXPECT_EQ(a[1].Word64(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(a[2].Kind(), 'b');
    EXPECT_EQ(a[3].Kind(), 0);
    const std::vector<CJValue> r = Members(back, kR);
    ASSERT_EQ(r.size(), 4u);
    // 2.0 has to come back as a real too, which depends on the ".0" in its text.
    for (const CJValue& x : r) EXPECT_EQ(x.Kind(), 'l');
    EXPECT_EQ(r[0].Real(), 1.23456789);
    EXPECT_EQ(r[1].Real(), 2.0);
    EXPECT_EQ(r[2].Real(), 1e300);
    // -0.0 compares equal to 0.0, so only the sign bit can show that the sign survived.
    EXPECT_TRUE(std::signbit(r[3].Real()));
    const std::vector<CJValue> t = Members(back, kT);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].GetText(), u"~x");
    EXPECT_EQ(t[1].GetText(), u"plain");
    EXPECT_EQ(t[2].GetText(), u"");
    const std::vector<CJValue> c = Members(back, kC);
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].Word64(), -124500);
    EXPECT_EQ(c[1].Word64(), -4500);
    EXPECT_EQ(c[2].Word64(), 4500);
    EXPECT_EQ(c[3].Word64(), 123456700);
    const std::vector<CJValue> d = Members(back, kD);
    ASSERT_EQ(d.size(), dates.size());
    for (size_t i = 0; i < dates.size(); ++i) {
      EXPECT_EQ(d[i].Kind(), 'd');
      // Comparing the raw words covers the era and the time of day as well as the date.
      EXPECT_EQ(d[i].Word64(), dates[i].Word64()) << i;
    }
    ASSERT_NE(Member(back, kU), nullptr);
    EXPECT_EQ(Member(back, kU)->Kind(), 'u');
    EXPECT_EQ(Member(back, kU)->Word(0), named);
    ASSERT_NE(Member(back, enS::FromText(u"GONE")), nullptr);
    // The removed mark comes back as a member, but DEL comes back as a child node of kind 'x', so
    // it is looked for among the children.
    EXPECT_EQ(Member(back, enS::FromText(u"GONE"))->Kind(), 'g');
    std::vector<uint8_t> kinds;
    std::vector<uint32_t> arrays;
    for (uint32_t child : Children(back)) {
      kinds.push_back(store_.GetNode(child)->value.Kind());
      if (kinds.back() == 'v') arrays.push_back(child);
    }
    EXPECT_EQ(kinds, (std::vector<uint8_t>{'v', 'x', 'v'}));  // B, DEL, K
    ASSERT_EQ(arrays.size(), 2u);
    // The elements were stored under A, but a list writes no names, so they come back under the
    // empty key.
    const std::vector<CJValue> elements = Members(arrays[0], enS::kEmpty);
    ASSERT_EQ(elements.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(elements[size_t(i)].Word64(), i);
    const std::vector<uint32_t> objectsBack = Children(arrays[1]);
    ASSERT_EQ(objectsBack.size(), 3u);
    std::vector<int64_t> values;
    for (uint32_t element : objectsBack) values.push_back(Member(element, kA)->Word64());
    std::sort(values.begin(), values.end());  // children are kept in id order
    EXPECT_EQ(values, (std::vector<int64_t>{10, 11, 12}));
  }
}

// Some kinds share a text form with another kind or lose a part on the way. This pins down what
// the reader makes of each of them.
TEST_F(JsonTextFormTest, LossyKindsComeBackAsThePartSays) {
  const uint32_t named = store_.NodeForId(0, 0, CountingId());
  uint32_t root = NewNodeHandle();
  const uint8_t bytes[] = {0x01, 0xAB};
  CJValue byteArray;
  byteArray.InitBytes(bytes, 2);
  Put(root, byteArray, enS::FromText(u"Y"));
  CJValue refKey;
  refKey.InitRef(int32_t(kK));
  Put(root, refKey, enS::FromText(u"N"));
  CJPath path;
  path.Clear();
  path.AddKey(kK);
  path.handle = named;
  CJValue address;
  address.InitAddress(path);
  Put(root, address, enS::FromText(u"P"));
  Put(root, Text(u"a.txt", 'f'), enS::FromText(u"F"));
  const uint32_t back = Read(Write(root, false));
  // Bytes are written as bare hex digits without a mark, so nothing distinguishes them from a
  // text.
  EXPECT_EQ(Member(back, enS::FromText(u"Y"))->Kind(), 's');
  EXPECT_EQ(Member(back, enS::FromText(u"Y"))->GetText(), u"01ab");
  const CJValue* n = Member(back, enS::FromText(u"N"));
  // A reference to a key returns as an address that has the key in its first place.
  ASSERT_EQ(n->Kind(), 'a');
  CJPath nPath;
  nPath.FromValue(*n);
  EXPECT_TRUE(enS::Equal(nPath.keys[0], kK));
  const CJValue* p = Member(back, enS::FromText(u"P"));
  // The text holds both id and key, but the reader keeps only the node: the address turns into an
  // id value and K is dropped.
  EXPECT_EQ(p->Kind(), 'u');
  EXPECT_EQ(p->Word(0), named);
  EXPECT_EQ(Member(back, enS::FromText(u"F"))->Kind(), 's');
}

TEST_F(JsonTextFormTest, ReaderNamesAndBounds) {
  // Names: @ packs, % names a node, others through the map or packed.
  const std::string doc = "{\"@X\":1,\"%" + kId + "\":2,\"plain\":3,\"@X\":4,}";
  // The document also has a comma before its closing brace and uses "@X" twice; the reader accepts
  // the first and keeps both values of the second.
  const uint32_t plain = Read(doc);
  EXPECT_EQ(Members(plain, enS::FromText(u"X")).size(), 2u);
  EXPECT_EQ(Members(plain, enS::FromNode(NodeHandleForIdText(u"00112233445566778899aabbccddeeff")))
                .size(),
            1u);
  EXPECT_EQ(Member(plain, enS::FromText(u"plain"))->Word64(), 3);
  const uint32_t kMapped = enS::FromText(u"MAPPED");
  // The map answers false for an unknown name and leaves key untouched; it writes key only when it
  // answers true.
  const JsonNameMap map = [&](std::u16string_view name, uint32_t& key) {
    if (name != u"plain") return false;
    key = kMapped;
    return true;
  };
  uint32_t mapped = 0;
  const std::string mapDoc = "{\"@X\":1,\"plain\":3,\"other\":5}";
  ASSERT_TRUE(JsonRead(reinterpret_cast<const uint8_t*>(mapDoc.data()), mapDoc.size(), mapped,
                       &map, true));
  EXPECT_EQ(Member(mapped, kMapped)->Word64(), 3);
  // A name the map has not keeps the key in force: after "," the empty one.
  EXPECT_EQ(Member(mapped, enS::kEmpty)->Word64(), 5);

  // A stray closing bracket never leaves the start node.
  uint32_t top = 0;
  SetIntMember(top, 1, kA, false);
  uint32_t start = store_.FindOrAddChild(top, kK, kK, 'o', false);
  // The extra closing brackets are passed over, and the second object is read into the same start
  // node. Had they climbed to the parent, C would turn up in top.
  Read("{\"@B\":1}}]}{\"@C\":2}", start);
  EXPECT_EQ(Member(top, enS::FromText(u"C")), nullptr);
  EXPECT_NE(Member(start, enS::FromText(u"C")), nullptr);

  // A 0 byte stops the reading; what was read stays.
  bool ok = true;
  // The length is given because a string built from a bare pointer would end at the first 0 byte.
  const std::string zero("{\"@A\":1,\"@B\":\0 2}", 18);
  const uint32_t cut = Read(zero, 0, true, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(Member(cut, kA)->Word64(), 1);
  // The name had been read, but without a value no member is made for it.
  EXPECT_EQ(Member(cut, kB), nullptr);

  // Untyped: "~" strings are texts.
  const uint32_t untyped = Read("{\"@A\":\"~$1.00\"}", 0, false);
  EXPECT_EQ(Member(untyped, kA)->GetText(), u"~$1.00");
}

TEST_F(JsonTextFormTest, FileNamesCarryTheirLetter) {
  uint32_t root = 0;
  SetIntMember(root, 1, kB, false);
  Put(root, Text(u"a.txt", 'f'), kA);
  uint32_t list = store_.FindOrAddChild(root, kK, kK, 'v', false);
  Put(list, Text(u"b.txt", 'f'), kA);
  Put(list, Text(u"c"), kA, true);
  Put(list, Text(u"d.txt", 'r'), kA, true);
  Put(list, Text(u"e.txt", 'w'), kA, true);
  // In a list the letter stands before the name; an 'r' or 'w' member is its letter alone.
  const std::string compact = "{\"@A\":f\"a.txt\",\"@B\":1,\"@K\":[f\"b.txt\",\"c\",r,w]}";
  EXPECT_EQ(Compact(root), compact);
  EXPECT_EQ(Write(root, true), kBom + "{\r\n  \"@A\":f\"a.txt\",\r\n  \"@B\": 1,\r\n"
                               "  \"@K\": [\r\n    f\"b.txt\",\r\n    \"c\",\r\n    r,\r\n"
                               "    w\r\n  ]\r\n}");
  // The letter is passed over on reading: the names come back as texts, nothing else is added;
  // a document written without the letters in its lists reads the same.
  for (const std::string& text :
       {Write(root, false), Write(root, true),
        kBom + "{\"@A\":f\"a.txt\",\"@B\":1,\"@K\":[\"b.txt\",\"c\"]}"}) {
    // The texts in the list were all built before the first round, so the reset can no longer harm
    // root. Each round then starts from empty pools.
    ResetMemoryPools();
    const uint32_t back = Read(text);
    EXPECT_EQ(Members(back, kA).size(), 1u);
    EXPECT_EQ(Member(back, kA)->GetText(), u"a.txt");
    EXPECT_EQ(Member(back, kB)->Word64(), 1);
    const std::vector<uint32_t> children = Children(back);
    ASSERT_EQ(children.size(), 1u);
    const stNode& names = *store_.GetNode(children[0]);
    // Only two of the four list entries remain, since the bare letters r and w add nothing on
    // reading.
    ASSERT_EQ(names.memberCount, 2u);
    EXPECT_EQ(store_.MemberAt(names, 0)->GetText(), u"b.txt");
    EXPECT_EQ(store_.MemberAt(names, 1)->GetText(), u"c");
  }
}

// The literals are split after \0 because the digits that follow would otherwise join the octal
// escape. Their lengths are explicit so that the zero byte stays inside; the last text ends
// exactly on it.
TEST_F(JsonTextFormTest, AZeroByteAmongTheDigitsOfAnEscapeStopsTheReading) {
  // The first is the input the fuzz target found.
  const std::string texts[] = {std::string("\"\\u\0" "000\"", 8),
                               std::string("{\"@A\":\"\\u00\0" "0\"}", 15),
                               std::string("{\"@A\":\"\\u0\0", 11)};
  for (const std::string& text : texts) {
    // Set to true beforehand, so false can only come from the reader.
    bool ok = true;
    Read(text, 0, true, &ok);
    EXPECT_FALSE(ok) << text.size();
  }
}

TEST_F(JsonTextFormTest, DeepNestingIsSkipped) {
  std::string deep = "{\"@A\":1,\"@B\":";
  // Far deeper than one call per level could be relied on to go. The reader has to leave out the
  // levels that are too deep but still match their brackets, because "@C" behind them must land in
  // the root again.
  deep += std::string(100'000, '[');
  deep += "1";
  deep += std::string(100'000, ']');
  deep += ",\"@C\":2}";
  bool ok = false;
  const uint32_t root = Read(deep, 0, true, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(Member(root, kA)->Word64(), 1);
  EXPECT_EQ(Member(root, enS::FromText(u"C"))->Word64(), 2);
  // Writing what was kept does not overflow either.
  EXPECT_NE(Write(root, true), "(none)");
}

}  // namespace
