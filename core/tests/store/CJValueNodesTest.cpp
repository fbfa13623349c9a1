#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/memory/StoreLock.h"
#include "core/store/CJPath.h"
#include "core/store/CJValue.h"
#include "core/store/FieldDefinitionSource.h"
#include "core/store/JsonLiteral.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeBuilders.h"
#include "core/store/NodeIds.h"
#include "core/store/NodeOperations.h"
#include "core/store/NodeRef.h"
#include "core/store/StoreUtilities.h"
#include "core/store/enS.h"

namespace {

const uint32_t kA = enS::FromText(u"A");
const uint32_t kB = enS::FromText(u"B");
const uint32_t kList = enS::FromText(u"LIST");

CJValue Object() {
  CJValue value = EmptyValue();
  value.SetKind('o');
  return value;
}

CJValue Int(int64_t number, uint32_t key = CJValue::kEmptyKey) {
  CJValue value = EmptyValue();
  value.SetKey(key);
  value.SetKind('i');
  value.SetWord64(number);
  return value;
}

class CJValueNodesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMemoryPools();
    lock_.emplace();
  }
  void TearDown() override { lock_.reset(); }

  CMMValPool& store_ = ValuePool();
  std::optional<StoreLockGuard> lock_;

  const CJValue* MemberOf(uint32_t node, uint32_t key) {
    return store_.FindMember(*store_.GetNode(node), key);
  }
  uint8_t NodeKind(uint32_t node) { return store_.GetNode(node)->value.Kind(); }
};

TEST_F(CJValueNodesTest, SetIntMakesTheNodeFirst) {
  const uint32_t parent = NewNodeHandle();
  CJValue value = Object();
  value.SetKey(kList);
  value.SetWord(1, parent);
  ASSERT_TRUE(value.SetInt(5, kA));
  const uint32_t node = value.Word(0);
  ASSERT_NE(node, 0u);
  const stNode& record = *store_.GetNode(node);
  EXPECT_EQ(record.Key(), kList);
  EXPECT_EQ(record.Parent(), parent);
  EXPECT_EQ(record.value.Kind(), 'o');
  EXPECT_TRUE(IsNonNullId(record.id));
  ASSERT_NE(MemberOf(node, kA), nullptr);
  EXPECT_EQ(MemberOf(node, kA)->Word64(), 5);
  EXPECT_EQ(value.ParentValue(), &store_.GetNode(parent)->value);

  CJValue deleted = Object();
  deleted.SetKind('x');
  EXPECT_FALSE(deleted.SetInt(5, kA));
  EXPECT_EQ(deleted.Word(0), 0u);
  // Into a deleted node and into the shared empty node nothing goes.
  CJValue intoDeleted = Object();
  intoDeleted.SetWord(0, node);
  store_.GetNode(node)->value.SetKind('x');
  EXPECT_FALSE(intoDeleted.SetInt(6, kB));
  EXPECT_EQ(store_.SetMemberIfLive(node, Int(1, kB), false), -1);
  EXPECT_EQ(store_.SetMemberIfLive(0, Int(1, kB), false), -1);
  EXPECT_EQ(store_.SetMemberIfLive(uint32_t(store_.NodeCount()), Int(1, kB), false), -1);
  EXPECT_EQ(MemberOf(node, kB), nullptr);
  CJValue notANode = Int(1);
  EXPECT_FALSE(notANode.SetInt(1, kA));
}

TEST_F(CJValueNodesTest, EachSetterStoresItsKind) {
  CJValue value = Object();
  const uint32_t target = NewNodeHandle();
  CJPath path;
  path.Clear();
  path.handle = target;
  path.keys[0] = kA;
  const uint8_t bytes[] = {9, 8, 7};
  const CDateTime date(123456789);
  const auto packed = static_cast<int32_t>(enS::FromText(u"KEY"));
  struct Row {
    const char* name;
    std::function<bool(uint32_t key)> set;
    uint8_t kind;
    std::function<bool(const CJValue&)> check;
  } rows[] = {
      {"text", [&](uint32_t k) { return value.SetText(u"текст и ещё", 5, k); }, 's',
       [](const CJValue& m) { return m.GetText() == u"текст"; }},
      {"integer", [&](uint32_t k) { return value.SetInt(int64_t(1) << 40, k); }, 'i',
       [](const CJValue& m) { return m.Word64() == int64_t(1) << 40; }},
      {"boolean", [&](uint32_t k) { return value.SetBool(0x102, k); }, 'b',
       [](const CJValue& m) { return m.Word(0) == 2; }},
      {"null", [&](uint32_t k) { return value.SetNull(k, false); }, 0,
       [](const CJValue& m) { return m.Word64() == 0; }},
      {"real", [&](uint32_t k) { return value.SetReal(2.5, k, false); }, 'l',
       [](const CJValue& m) { return m.Real() == 2.5; }},
      {"NaN", [&](uint32_t k) { return value.SetReal(std::nan(""), k, false); }, 0,
       [](const CJValue&) { return true; }},
      {"currency", [&](uint32_t k) { return value.SetCurrency(-125000, k, false); }, 'c',
       [](const CJValue& m) { return m.Word64() == -125000; }},
      {"byte array", [&](uint32_t k) { return value.SetByteArray(bytes, 3, k, false); }, 'y',
       [](const CJValue& m) {
         uint32_t n = 0;
         const uint8_t* b = m.GetBytes(n);
         return n == 3 && b[0] == 9 && b[2] == 7;
       }},
      {"date", [&](uint32_t k) { return value.SetDate(date, k, false); }, 'd',
       [&](const CJValue& m) { return m.Word64() == date.GetRaw(); }},
      {"id", [&](uint32_t k) { return value.SetUid(target, k); }, 'u',
       [&](const CJValue& m) { return m.Word(0) == target; }},
      {"reference to a key", [&](uint32_t k) { return value.SetRef(packed, k, false); }, 'n',
       [&](const CJValue& m) { return m.Word(1) == uint32_t(packed) && m.Word(0) == 0; }},
      {"reference to a node",
       [&](uint32_t k) { return value.SetRef(int32_t(0x40000000 | target), k, false); }, 'u',
       [&](const CJValue& m) { return m.Word(0) == target; }},
      {"path", [&](uint32_t k) { return value.SetPath(path, k, 0); }, 'a',
       [&](const CJValue& m) { return m.Word(0) == target && m.Word(2) == kA; }},
      {"path as a letter", [&](uint32_t k) { return value.SetPath(path, k, 'N'); }, 'n',
       [&](const CJValue& m) { return m.Word(0) == target; }},
      {"removed", [&](uint32_t k) { return value.SetRemoved(k); }, 'g',
       [](const CJValue&) { return true; }},
  };
  uint32_t key = enS::FromText(u"K0");
  for (const Row& row : rows) {
    key = enS::Next(key);
    ASSERT_TRUE(row.set(key)) << row.name;
    const CJValue* member = MemberOf(value.Word(0), key);
    ASSERT_NE(member, nullptr) << row.name;
    EXPECT_EQ(member->Kind(), row.kind) << row.name;
    EXPECT_TRUE(row.check(*member)) << row.name;
  }
}

TEST_F(CJValueNodesTest, PutMemberInsertsOrOverwrites) {
  CJValue value = Object();
  EXPECT_TRUE(value.PutMember(kB, Int(1)));
  EXPECT_TRUE(value.PutMember(kA, Int(2)));
  EXPECT_FALSE(value.PutMember(kB, Int(3)));
  const stNode& node = *store_.GetNode(value.Word(0));
  ASSERT_EQ(node.memberCount, 2u);
  EXPECT_EQ(store_.MemberAt(node, 0)->Key(), kA);
  EXPECT_EQ(store_.MemberAt(node, 1)->Word64(), 3);

  CJValue other = Int(99);
  other.SetKind('d');
  value.SetWord(1, 77);
  EXPECT_TRUE(value.PutEmptyOfKind(enS::FromText(u"C"), other));
  const CJValue* empty = MemberOf(value.Word(0), enS::FromText(u"C"));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->Kind(), 'd');
  EXPECT_EQ(empty->Word(0), 0u);
  EXPECT_EQ(empty->Word(1), 77u);
}

TEST_F(CJValueNodesTest, GetMemberFallsBackToChildrenAndNeverMakesAnything) {
  CJValue value = Object();
  value.SetInt(5, kA);
  const uint32_t node = value.Word(0);
  EXPECT_EQ(value.GetMember(kA)->Word64(), 5);
  // A holder child under the empty key, named by the key.
  bool found = false;
  const uint32_t holder = store_.AddNodeRecord(node, CJValue::kEmptyKey, kB, found);
  EXPECT_EQ(value.GetMember(kB), &store_.GetNode(holder)->value);
  // A child under the key itself.
  CJValue* child = value.GetObject(kList);
  ASSERT_NE(child, nullptr);
  const uint32_t childNode = child->Word(0);
  EXPECT_EQ(value.GetMember(kList), &store_.GetNode(childNode)->value);
  const int32_t nodes = store_.NodeCount();
  CJValue* missing = value.GetMember(enS::FromText(u"NONE"));
  EXPECT_EQ(missing->Kind(), 0);
  EXPECT_EQ(missing, &store_.EmptyNode()->value);
  EXPECT_EQ(store_.NodeCount(), nodes);
  CJValue noNode = Object();
  EXPECT_EQ(noNode.GetMember(kA)->Kind(), 0);
  EXPECT_EQ(noNode.Word(0), 0u);
}

TEST_F(CJValueNodesTest, GetObjectAndGetArrayFindOrMakeOneChild) {
  CJValue value = Object();
  CJValue* first = value.GetObject(kList);
  ASSERT_NE(first, nullptr);
  const uint32_t child = first->Word(0);
  EXPECT_EQ(first->Kind(), 'o');
  EXPECT_EQ(first->Key(), kList);
  EXPECT_EQ(store_.GetNode(child)->Parent(), value.Word(0));
  EXPECT_EQ(value.GetObject(kList)->Word(0), child);
  EXPECT_EQ(value.ChildCount(), 1);
  // An existing array becomes an object, and back.
  CJValue* array = value.GetArray(kList);
  EXPECT_EQ(array->Word(0), child);
  EXPECT_EQ(NodeKind(child), 'v');
  EXPECT_EQ(value.GetObject(kList)->Word(0), child);
  EXPECT_EQ(NodeKind(child), 'o');
  CJValue* other = value.GetArray(kB);
  EXPECT_NE(other->Word(0), child);
  EXPECT_EQ(other->Kind(), 'v');
  EXPECT_EQ(value.ChildCount(), 2);
  EXPECT_TRUE(value.HasChildren());

  // DeleteChild finds or makes the child as deleted.
  EXPECT_EQ(value.DeleteChild(kB) != 0, true);
  const uint32_t gone = value.DeleteChild(enS::FromText(u"GONE"));
  EXPECT_EQ(NodeKind(gone), 'x');
  CJValue deleted = value;
  deleted.SetKind('x');
  EXPECT_EQ(deleted.GetObject(kList), nullptr);
  EXPECT_FALSE(deleted.HasChildren());
  EXPECT_EQ(Int(1).GetObject(kList), nullptr);
}

TEST_F(CJValueNodesTest, AddMovesNodesButNeverIntoTheirOwnSubtree) {
  CJValue parent = Object();
  parent.SetInt(1, kA);
  CJValue other = Object();
  CJValue* child = other.GetObject(kList);
  CJValue childValue = *child;
  EXPECT_EQ(parent.Add(childValue), kList);
  EXPECT_EQ(store_.GetNode(childValue.Word(0))->Parent(), parent.Word(0));
  // The parent itself cannot go under its child.
  CJValue parentCopy = parent;
  CJValue childCopy = childValue;
  childCopy.Add(parentCopy);
  EXPECT_EQ(store_.GetNode(parent.Word(0))->Parent(), 0u);
  parent.Add(parentCopy);
  EXPECT_EQ(store_.GetNode(parent.Word(0))->Parent(), 0u);
  // Other values become members.
  EXPECT_EQ(parent.Add(Int(7, kB)), kB);
  EXPECT_EQ(MemberOf(parent.Word(0), kB)->Word64(), 7);
}

TEST_F(CJValueNodesTest, DeleteRemoveAndNodeKinds) {
  const uint32_t parent = NewNodeHandle();
  CJValue value = Object();
  value.SetKey(kList);
  value.SetWord(1, parent);
  value.SetInt(1, kA);
  const uint32_t node = value.Word(0);
  CJValue removed = value;
  EXPECT_TRUE(removed.Remove());
  EXPECT_EQ(removed.Kind(), 'g');
  EXPECT_EQ(NodeKind(node), 'g');
  value.Delete();
  EXPECT_EQ(value.Kind(), 'x');
  EXPECT_EQ(NodeKind(node), 'x');
  EXPECT_EQ(store_.GetNode(node)->Key(), kList);
  EXPECT_EQ(store_.GetNode(node)->Parent(), parent);
  EXPECT_FALSE(value.Remove());
  EXPECT_EQ(NodeKind(node), 'x');
  CJValue noNode = Object();
  noNode.Delete();
  EXPECT_EQ(noNode.Kind(), 'x');
  EXPECT_FALSE(Object().Remove());

  uint32_t root = 0;
  SetNodeKind(root, 'v');
  ASSERT_NE(root, 0u);
  EXPECT_EQ(NodeKind(root), 'v');
  EXPECT_EQ(store_.GetNode(root)->Key(), CJValue::kEmptyKey);
  EXPECT_EQ(store_.GetNode(root)->Parent(), 0u);
  SetNodeKind(root, 'o');
  EXPECT_EQ(NodeKind(root), 'o');
  uint32_t deleted = node;
  SetNodeKind(deleted, 'o');
  EXPECT_EQ(NodeKind(node), 'x');
}

TEST_F(CJValueNodesTest, NodeQueries) {
  CJValue value = Object();
  EXPECT_EQ(value.NewMemberKey(), 0u);
  EXPECT_EQ(value.ChildCount(), 0);
  EXPECT_EQ(value.SameKeyDepth(), 0);
  EXPECT_EQ(value.NodeRecord(), nullptr);
  EXPECT_EQ(value.ParentValue(), nullptr);
  value.SetKey(kList);
  value.SetInt(1, enS::FromText(u"AZ"));
  EXPECT_EQ(value.NewMemberKey(), enS::FromText(u"AY"));
  EXPECT_EQ(value.NodeRecord(), store_.GetNode(value.Word(0)));
  CJValue* inner = value.GetObject(kList);
  EXPECT_EQ(inner->SameKeyDepth(), 1);
  NodeDescription description;
  inner->Describe(description);
  EXPECT_EQ(description.key, kList);
  EXPECT_EQ(description.parentId, store_.GetNode(value.Word(0))->id);
  EXPECT_EQ(description.ownId, store_.GetNode(inner->Word(0))->id);

  // Word 1 moves the node through the child index.
  const uint32_t other = NewNodeHandle();
  CJValue copy = *inner;
  copy.SetSecondWord(other);
  EXPECT_EQ(copy.Word(1), other);
  EXPECT_EQ(store_.GetNode(copy.Word(0))->Parent(), other);
  EXPECT_EQ(store_.ChildRange(other).count, 1);
  EXPECT_EQ(value.ChildCount(), 0);
  CJValue text = EmptyValue();
  text.InitText(u"t");
  text.SetSecondWord(5);
  EXPECT_EQ(text.Word(1), 5u);
  CJValue number = Int(3);
  number.SetSecondWord(5);
  EXPECT_EQ(number.Word(1), 0u);

  EXPECT_TRUE(NodeRemoveMember(value.Word(0), enS::FromText(u"AZ")));
  EXPECT_FALSE(NodeRemoveMember(value.Word(0), enS::FromText(u"AZ")));
  EXPECT_FALSE(NodeRemoveMember(0, kA));
}

TEST_F(CJValueNodesTest, ChildObjectsByKeyAndTheirOrder) {
  uint32_t root = 0;
  SetNodeKind(root, 'o');
  store_.SetRootNode(root);
  EXPECT_EQ(ChildObjectByKey(kA, 0, false), nullptr);
  stNode* made = ChildObjectByKey(kA, 0, true);
  ASSERT_NE(made, nullptr);
  const uint32_t child = made->Number();
  EXPECT_EQ(made->Parent(), root);
  EXPECT_EQ(ChildObjectByKey(kA, root, false)->Number(), child);
  EXPECT_EQ(ChildObjectByKey(kA & ~0x40000000u, 0, false)->Number(), child);
  const NodeRef ref{child};
  CJValue* grandchild = ref.ChildObject(kB, true);
  ASSERT_NE(grandchild, nullptr);
  EXPECT_EQ(store_.GetNode(grandchild->Word(0))->Parent(), child);
  EXPECT_EQ(ref.ChildObject(kB, false), grandchild);
  EXPECT_EQ(ref.ChildObject(enS::FromText(u"NO"), false), nullptr);

  // NodeLess follows the child index.
  for (int i = 0; i < 5; ++i)
    ChildObjectByKey(enS::FromText(u"K") + uint32_t(i) * 0x100000, 0, true);
  const ChildSpan span = store_.ChildRange(root);
  ASSERT_GE(span.count, 6);
  for (int32_t i = span.first; i + 1 < span.end; ++i) {
    const stNode& a = *store_.GetNode(store_.ChildAt(i));
    const stNode& b = *store_.GetNode(store_.ChildAt(i + 1));
    EXPECT_TRUE(NodeLess(a, b));
    EXPECT_FALSE(NodeLess(b, a));
  }
}

TEST_F(CJValueNodesTest, SetAddressConvertsUnlessDeleted) {
  CJPath path;
  path.Clear();
  path.handle = 12;
  path.index = 3;
  path.keys[1] = kB;
  CJValue value = Int(5);
  value.SetAddress(path);
  EXPECT_EQ(value.Kind(), 'a');
  CJPath back;
  ASSERT_TRUE(back.FromValue(value));
  EXPECT_EQ(ComparePaths(back, path), 0);
  CJValue deleted = Int(5);
  deleted.SetKind('x');
  deleted.SetAddress(path);
  EXPECT_EQ(deleted.Kind(), 'x');
  EXPECT_EQ(deleted.Word(0), 5u);
}

TEST_F(CJValueNodesTest, BuildersByHandle) {
  uint32_t handle = 0;
  ASSERT_TRUE(SetIntMember(handle, 5, kA, false));
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(NodeKind(handle), 'o');
  EXPECT_EQ(store_.GetNode(handle)->Key(), CJValue::kEmptyKey);
  EXPECT_EQ(store_.GetNode(handle)->Parent(), 0u);
  CJPath path;
  path.Clear();
  path.handle = 4;
  const CDateTime date(987654321);
  struct Row {
    std::function<bool(uint32_t key)> set;
    uint8_t kind;
  } rows[] = {
      {[&](uint32_t k) { return SetNullMember(handle, k, false); }, 0},
      {[&](uint32_t k) { return SetBoolMember(handle, 0x101, k, false); }, 'b'},
      {[&](uint32_t k) { return SetIntMember(handle, -1, k, false); }, 'i'},
      {[&](uint32_t k) { return SetRealMember(handle, 0.25, k, false); }, 'l'},
      {[&](uint32_t k) { return SetRealMember(handle, std::nan(""), k, false); }, 0},
      {[&](uint32_t k) { return SetCurrencyMember(handle, 5, k, false); }, 'c'},
      {[&](uint32_t k) { return SetDateMember(handle, date, k, false); }, 'd'},
      {[&](uint32_t k) { return SetIdMember(handle, 7, k, false); }, 'u'},
      {[&](uint32_t k) { return SetAddressMember(handle, path, k, 0, false); }, 'a'},
      {[&](uint32_t k) { return SetAddressMember(handle, path, k, 'U', false); }, 'u'},
      {[&](uint32_t k) { return SetRemovedMember(handle, k); }, 'g'},
  };
  uint32_t key = enS::FromText(u"M0");
  for (const Row& row : rows) {
    key = enS::Next(key);
    ASSERT_TRUE(row.set(key));
    ASSERT_NE(MemberOf(handle, key), nullptr);
    EXPECT_EQ(MemberOf(handle, key)->Kind(), row.kind);
  }
  // Appending keeps both members of one key.
  SetIntMember(handle, 1, kList, true);
  SetIntMember(handle, 2, kList, true);
  int32_t first = 0, end = 0;
  EXPECT_EQ(MemberKeyRange(handle, kList, first, end), 2);
  // Nothing into a deleted node or the empty node.
  store_.GetNode(handle)->value.SetKind('x');
  EXPECT_FALSE(SetIntMember(handle, 1, kB, false));
  uint32_t outside = uint32_t(store_.NodeCount()) + 5;
  EXPECT_FALSE(SetBoolMember(outside, 1, kB, false));
  EXPECT_EQ(outside, uint32_t(store_.NodeCount()) + 5);
}

TEST_F(CJValueNodesTest, JsonLiterals) {
  struct Case {
    std::string_view bytes;
    int match;
    size_t end;
  } cases[] = {{"false", 1, 4},   {"null", 2, 3}, {"true", 3, 3}, {"nullx", 2, 3}, {"true,", 3, 3},
               {"nothing", 0, 0}, {"nul", 0, 0},  {"", 0, 0},     {"fals", 0, 0}};
  for (const Case& c : cases) {
    size_t end = 99;
    EXPECT_EQ(MatchJsonLiteral(c.bytes, end), c.match) << c.bytes;
    EXPECT_EQ(end, c.end) << c.bytes;
  }
}

TEST_F(CJValueNodesTest, NodeEmptiness) {
  EXPECT_TRUE(store_.IsNodeEmpty(0));
  EXPECT_TRUE(store_.IsNodeEmpty(uint32_t(store_.NodeCount()) + 3));
  CJValue zero = Object();
  zero.SetInt(0, kA);
  EXPECT_TRUE(store_.IsNodeEmpty(zero.Word(0)));
  CJValue one = Object();
  one.SetInt(1, kA);
  EXPECT_FALSE(store_.IsNodeEmpty(one.Word(0)));
  // Children count by their own contents.
  CJValue* child = zero.GetObject(kList);
  EXPECT_TRUE(store_.IsNodeEmpty(zero.Word(0)));
  child->SetText(u"x", -1, kB);
  EXPECT_FALSE(store_.IsNodeEmpty(zero.Word(0)));
  CJValue deleted = Object();
  deleted.SetInt(0, kA);
  const uint32_t node = deleted.Word(0);
  deleted.Delete();
  EXPECT_FALSE(store_.IsNodeEmpty(node));
  CJValue removed = Object();
  removed.SetInt(0, kA);
  removed.Remove();
  EXPECT_FALSE(store_.IsNodeEmpty(removed.Word(0)));
}

// A field source of fixed definitions whose expressions give fixed values.
class TestFieldSource : public FieldDefinitionSource {
 public:
  struct Field {
    FieldDefinitionInfo info;
    std::vector<CJValue> results;  // computed value first, or one per source
  };
  std::map<uint32_t, Field> fields;
  mutable std::vector<uint32_t> evaluatedOn;

  bool FindDefinition(uint32_t key, FieldDefinitionInfo& info) const override {
    const auto it = fields.find(key | 0x40000000);
    if (it == fields.end()) return false;
    info = it->second.info;
    return true;
  }
  void EvaluateComputed(uint32_t key, uint32_t handle, CJValue& result) const override {
    evaluatedOn.push_back(handle);
    result = fields.at(key | 0x40000000).results.at(0);
  }
  void EvaluateSource(uint32_t key, int32_t i, uint32_t handle, CJValue& result) const override {
    evaluatedOn.push_back(handle);
    result = fields.at(key | 0x40000000).results.at(size_t(i));
  }
};

class FieldSourceTest : public CJValueNodesTest {
 protected:
  void SetUp() override {
    CJValueNodesTest::SetUp();
    previous_ = SetFieldDefinitionSource(&source_);
  }
  void TearDown() override {
    SetFieldDefinitionSource(previous_);
    CJValueNodesTest::TearDown();
  }
  TestFieldSource source_;
  const FieldDefinitionSource* previous_ = nullptr;
};

const uint32_t kTable = enS::FromText(u"PERSON");
const uint32_t kName = enS::FromText(u"NAME");
const uint32_t kAge = enS::FromText(u"AGE");
const uint32_t kSum = enS::FromText(u"SUM");
const uint32_t kClassMember = 0xC4990000;

TEST_F(FieldSourceTest, FieldsThroughTheirDefinitions) {
  source_.fields[kSum] = {{'q', 0, 0}, {Int(42)}};
  source_.fields[kName] = {{'s', 2, kTable}, {EmptyValue(), Int(7)}};
  source_.fields[kAge] = {{'i', 0, 0}, {}};
  CJValue record = Object();
  record.SetInt(30, kAge);
  record.SetInt(11, kName);
  record.SetInt(12, kA);
  const uint32_t node = record.Word(0);
  const stNode& r = *store_.GetNode(node);

  EXPECT_EQ(r.GetField(kA, true).Kind(), 0);  // no definition, though stored
  EXPECT_EQ(r.GetField(kSum, true).Word64(), 42);
  EXPECT_EQ(source_.evaluatedOn.back(), node);
  EXPECT_EQ(r.GetField(kAge, true).Word64(), 30);
  EXPECT_EQ(r.GetField(kAge, false).Word64(), 30);
  // The class key is the table of the first member with sourced definition ("NAME").
  EXPECT_EQ(r.ClassKey(), kTable);
  // A sourced field: the first non-empty source, unless it is the class key.
  const uint32_t kNick = enS::FromText(u"NICK");
  source_.fields[kNick] = {{'s', 2, kTable}, {EmptyValue(), Int(7)}};
  EXPECT_EQ(r.GetField(kNick, true).Word64(), 7);
  EXPECT_EQ(r.GetField(kNick, false).Kind(), 0);
  source_.fields[kNick].results = {EmptyValue(), Int(0)};
  EXPECT_EQ(r.GetField(kNick, true).Kind(), 0);

  // The "1DM" member names the class first; then the stored member answers for it.
  record.SetRef(static_cast<int32_t>(kNick), kClassMember, false);
  EXPECT_EQ(store_.GetNode(node)->ClassKey(), kNick);
  record.SetInt(99, kNick);
  EXPECT_EQ(store_.GetNode(node)->GetField(kNick, true).Word64(), 99);
  EXPECT_EQ(store_.GetNode(node)->GetField(kNick, false).Word64(), 99);
}

TEST_F(FieldSourceTest, WithoutASourceFieldsAreNullAndOnlyTheClassMemberCounts) {
  SetFieldDefinitionSource(nullptr);
  CJValue record = Object();
  record.SetInt(30, kAge);
  const stNode& r = *store_.GetNode(record.Word(0));
  EXPECT_EQ(r.GetField(kAge, true).Kind(), 0);
  EXPECT_EQ(r.ClassKey(), CJValue::kEmptyKey);
  record.SetRef(static_cast<int32_t>(kTable), kClassMember, false);
  EXPECT_EQ(store_.GetNode(record.Word(0))->ClassKey(), kTable);
  // A plain number in word 1 gives the name key 0x80000000.
  CJValue code = Int(0, kClassMember);
  code.SetWord(1, 5);
  record.PutMember(kClassMember, code);
  EXPECT_EQ(store_.GetNode(record.Word(0))->ClassKey(), 0x80000000u);
}

}  // namespace
