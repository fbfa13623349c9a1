#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/memory/KeyList.h"
#include "core/memory/StoreLock.h"
#include "core/store/CJNodeList.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeIds.h"
#include "core/store/NodeOperations.h"
#include "core/store/enS.h"

namespace {

const uint32_t kK = enS::FromText(u"K");
const uint32_t kOther = enS::FromText(u"OTHER");

// A list whose owner counts its refreshes and may hold a filter text.
class CountingList : public CJNodeList {
 public:
  int refreshes = 0;
  bool textEmpty = true;

 protected:
  void Refresh() override { ++refreshes; }
  bool TextFieldIsEmpty() const override { return textEmpty; }
};

class KeyedTable : public TableDefinition {
 public:
  KeyList keys;
  const KeyList* Keys() const override { return &keys; }
};

uint32_t Child(uint32_t parent, uint32_t key) {
  uint32_t child = 0;
  ValuePool().SetNode(child, key, 0, 'o', parent);
  return child;
}

std::vector<uint32_t> HandlesOf(CJNodeList& list) {
  int32_t count = 0;
  const uint32_t* handles = list.Handles(count);
  return handles ? std::vector<uint32_t>(handles, handles + count) : std::vector<uint32_t>();
}

class CJNodeListTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMemoryPools(); }
  // A new node as the store's root.
  static uint32_t StoreRoot() {
    const uint32_t root = NewNodeHandle();
    ValuePool().SetRootNode(root);
    return root;
  }

  const uint32_t kWanted = enS::FromText(u"WANT");
};

TEST_F(CJNodeListTest, AListWithoutParentIsEmpty) {
  CountingList list;
  list.Open(0, kK);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(list.HasCurrent());
  EXPECT_EQ(list.CurrentNode(), ValuePool().EmptyNode());
  EXPECT_EQ(list.CurrentValue()->Kind(), 0);
  EXPECT_EQ(list.CurrentValueOrNull(), nullptr);
  EXPECT_EQ(list.LoadAll(), 0);
  EXPECT_FALSE(list.IsOpen());
}

TEST_F(CJNodeListTest, ChildrenUnderTheKey) {
  const uint32_t parent = NewNodeHandle();
  const uint32_t a = Child(parent, kK), b = Child(parent, kK), c = Child(parent, kK);
  Child(parent, kOther);
  Child(parent, kOther);
  CountingList list;
  EXPECT_EQ(list.Open(parent, kK), 3);
  EXPECT_EQ(list.refreshes, 1);
  EXPECT_EQ(list.Count(), 3);
  list.First();
  EXPECT_EQ(list.Cursor(), 0);
  EXPECT_EQ(list.Current(), HandlesOf(list)[0]);
  EXPECT_EQ(list.Last(), HandlesOf(list)[2]);
  EXPECT_EQ(list.Cursor(), 2);
  EXPECT_EQ(list.LoadAll(), 3);
  std::vector<uint32_t> all = HandlesOf(list);
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<uint32_t>{a, b, c}));
  Child(parent, kK);
  EXPECT_EQ(list.Count(), 3);  // a snapshot until Reset
  EXPECT_EQ(list.Reset(), 4);
  EXPECT_EQ(list.refreshes, 2);
  EXPECT_EQ(list.Cursor(), 0);
  EXPECT_TRUE(list.HasCurrent());
  EXPECT_EQ(list.CurrentValueOrNull(), &ValuePool().GetNode(list.Current())->value);
  EXPECT_TRUE(list.IsOpen());
  EXPECT_TRUE(list.HasNodes());
  EXPECT_EQ(&list.Table(), &DefaultTableDefinition());
}

TEST_F(CJNodeListTest, CountsFreeingAndClosing) {
  const uint32_t parent = NewNodeHandle();
  Child(parent, kK);
  Child(parent, kK);
  CountingList list;
  list.Open(parent, kK);
  list.Free();
  EXPECT_EQ(list.Count(), 2);  // the cached count stays until freed
  CountingList filtered;
  filtered.textEmpty = false;
  filtered.Open(parent, kK);
  filtered.Free();
  EXPECT_EQ(filtered.Count(false), 0);
  EXPECT_EQ(filtered.Count(true), 2);
  EXPECT_EQ(filtered.Count(false), 2);
  CountingList closed;
  closed.SetClosed(true);
  closed.Open(parent, kK);
  EXPECT_EQ(closed.Count(), 0);
  EXPECT_TRUE(HandlesOf(closed).empty());
  closed.Free();
  EXPECT_EQ(closed.LoadAll(), 2);
}

TEST_F(CJNodeListTest, TheRootListsEveryCarrierOfTheKey) {
  CMMValPool& store = ValuePool();
  const uint32_t root = StoreRoot();
  const uint32_t elsewhere = NewNodeHandle();
  const uint32_t primary = Child(elsewhere, kWanted);
  const uint32_t further = Child(elsewhere, kOther);
  store.AddKey(further, kWanted);
  Child(elsewhere, kOther);
  CJNodeList list;
  list.Open(root, kWanted);
  EXPECT_EQ(HandlesOf(list), (std::vector<uint32_t>{primary, further}));

  KeyedTable table;
  const uint32_t k1 = enS::FromText(u"KA"), k2 = enS::FromText(u"KB");
  table.keys.Push(k1);
  table.keys.Push(k2);
  const uint32_t one = Child(elsewhere, k1), two = Child(elsewhere, k2);
  CJNodeList byTable;
  byTable.SetTable(&table);
  byTable.Open(root, kWanted);
  EXPECT_EQ(HandlesOf(byTable), (std::vector<uint32_t>{primary, further, one, two}));

  // Without carriers: the children under the key.
  KeyedTable none;
  none.keys.Push(enS::FromText(u"NONE"));
  const uint32_t own = Child(root, enS::FromText(u"KID"));
  CJNodeList children;
  children.SetTable(&none);
  children.Open(root, enS::FromText(u"KID"));
  EXPECT_EQ(HandlesOf(children), std::vector<uint32_t>{own});
  store.SetRootNode(0);
}

TEST_F(CJNodeListTest, DeletedRecordsAreNeverListed) {
  CMMValPool& store = ValuePool();
  const uint32_t root = StoreRoot();
  const uint32_t elsewhere = NewNodeHandle();
  const uint32_t kept = Child(elsewhere, kWanted);
  const uint32_t gone = Child(elsewhere, kWanted);
  bool found = false;
  const uint32_t named = store.AddNodeRecord(elsewhere, kWanted, enS::FromText(u"N"), found);
  const uint32_t placeless = NodeForIdWith(0, [] {
    NodeId id;
    NewGuid(id);
    return id;
  }(), kWanted);
  store.DeleteNode(gone);
  store.DeleteNode(named);
  store.DeleteNode(placeless);
  CJNodeList list;
  list.Open(root, kWanted);
  EXPECT_EQ(HandlesOf(list), std::vector<uint32_t>{kept});
  store.SetRootNode(0);
}

TEST_F(CJNodeListTest, GetFieldAnswersAllowedMembersOnly) {
  const uint32_t parent = NewNodeHandle();
  const uint32_t node = Child(parent, kK);
  const uint32_t name = enS::FromText(u"NAME");
  SetNodeText(node, u"v", -1, name, 0, false);
  SetNodeText(node, u"hidden", -1, 0xC5970000, 0, false);
  SetNodeText(node, u"hidden", -1, 0x85100000, 0, false);
  SetNodeText(node, u"system", -1, 0xC6000000, 0, false);
  CJNodeList list;
  EXPECT_EQ(list.GetField(name)->Kind(), 0);  // nothing current
  list.Open(parent, kK);
  EXPECT_EQ(list.GetField(name)->Kind(), 's');
  EXPECT_EQ(list.GetField(0xC5970000)->Kind(), 0);
  EXPECT_EQ(list.GetField(0x85970000)->Kind(), 0);
  EXPECT_EQ(list.GetField(0xC5100000)->Kind(), 0);
  EXPECT_EQ(list.GetField(enS::FromText(u"MISS"))->Kind(), 0);
  list.SetFieldFilter(true, {name & ~0x40000000u});
  EXPECT_EQ(list.GetField(name)->Kind(), 's');
  EXPECT_EQ(list.GetField(0xC6000000)->Kind(), 's');  // a system key
  SetNodeText(node, u"x", -1, enS::FromText(u"ZZ"), 0, false);
  EXPECT_EQ(list.GetField(enS::FromText(u"ZZ"))->Kind(), 0);
  EXPECT_TRUE(list.KeyAllowed(0xCBFFFFFF));
  EXPECT_FALSE(list.KeyAllowed(enS::FromText(u"ZZ")));
}

TEST_F(CJNodeListTest, HandlesAgreeWithAPlainScan) {
  CMMValPool& store = ValuePool();
  std::mt19937 random(11);
  const uint32_t keys[] = {enS::FromText(u"KA"), enS::FromText(u"KB"), enS::FromText(u"KC")};
  for (int round = 0; round < 20; ++round) {
    ResetMemoryPools();
    std::vector<uint32_t> nodes{NewNodeHandle()};
    store.SetRootNode(round % 2 ? nodes[0] : 0);
    for (int i = 0; i < 200; ++i) {
      const uint32_t parent = nodes[random() % nodes.size()];
      nodes.push_back(Child(parent, keys[random() % 3]));
      if (random() % 4 == 0) store.AddKey(nodes.back(), keys[random() % 3]);
    }
    const uint32_t parent = random() % 2 ? nodes[0] : nodes[random() % nodes.size()];
    const uint32_t key = keys[random() % 3];
    CJNodeList list;
    list.Open(parent, key);
    std::vector<uint32_t> expected;
    StoreLockGuard lock;
    const ChildSpan span = store.ChildrenByKey(parent, key);
    for (int32_t i = span.first; i < span.end; ++i) expected.push_back(store.ChildAt(i));
    if (expected.empty() && parent == store.RootNode()) {
      for (int32_t n = 1; n < store.NodeCount(); ++n) {
        if (store.HasKey(*store.GetNode(n), key)) expected.push_back(uint32_t(n));
      }
    }
    ASSERT_EQ(HandlesOf(list), expected) << "round " << round;
  }
  store.SetRootNode(0);
}

}  // namespace
