/*
 * Checks the node store: finding children by parent and key, moving an id from one node to
 * another, appending references and freeing slots. The tests work on one shared value pool, which
 * the fixture resets before each of them. Nodes are made either with a generated id or with a
 * name, and several operations treat the two kinds differently.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/store/BaseNodes.h"
#include "core/store/MemoryPools.h"
#include "core/store/NameId.h"
#include "core/store/NodeIds.h"
#include "core/store/NodeOperations.h"
#include "core/store/enS.h"

namespace {

// Computed while the program loads, before any SetUp resets the pools.
const uint32_t kA = enS::FromText(u"A");
const uint32_t kB = enS::FromText(u"B");
const uint32_t kR = enS::FromText(u"R");

class BaseNodesTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMemoryPools(); }

  // A fresh id is drawn on each call, so the store makes a new node; given an id it already knows,
  // NodeForId returns the existing node.
  uint32_t Real(uint32_t parent, uint32_t key) {
    NodeId id;
    NewGuid(id);
    return store_.NodeForId(parent, key, id);
  }
  uint32_t Named(uint32_t parent, uint32_t key, const char16_t* name) {
    bool found = false;
    return store_.AddNodeRecord(parent, key, enS::FromText(name), found);
  }

  // Bound before SetUp runs, so ResetMemoryPools must empty the pool in place and not replace the
  // object.
  CMMValPool& store_ = ValuePool();
};

TEST_F(BaseNodesTest, ChildByKeyAndChildList) {
  const uint32_t root = Real(0, enS::kEmpty);
  const uint32_t a = Real(root, kA);
  const uint32_t b = Real(root, kB);
  EXPECT_EQ(ChildNodeByKey(root, kB)->Number(), b);
  EXPECT_EQ(ChildNodeByKey(root, kA)->Number(), a);
  // An unknown key and parent 0 both give the shared empty node, so callers compare with it
  // instead of testing for null.
  EXPECT_EQ(ChildNodeByKey(root, kR), store_.EmptyNode());
  EXPECT_EQ(ChildNodeByKey(0, kA), store_.EmptyNode());
  std::vector<uint32_t> children = ChildList(root);
  // Sorted because the test does not rely on the order in which children are listed.
  std::sort(children.begin(), children.end());
  EXPECT_EQ(children, (std::vector<uint32_t>{a, b}));
  EXPECT_TRUE(ChildList(a).empty());
  EXPECT_TRUE(ChildList(0).empty());
}

TEST_F(BaseNodesTest, IdMergeMovesTheIdOfBToA) {
  const uint32_t root = Real(0, enS::kEmpty);
  const uint32_t a = Real(root, kA);
  const uint32_t b = Real(root, kB);
  const uint32_t named = Named(root, kR, u"N");
  // Both ids are copied first, since the merge changes the nodes they come from.
  const NodeId oldA = store_.NodePtr(a)->id;
  const NodeId idB = store_.NodePtr(b)->id;
  // Refused without a second node, for a node with itself, and when either side is a named node
  // without a real id.
  EXPECT_FALSE(IdMerge(a, 0));
  EXPECT_FALSE(IdMerge(a, a));
  EXPECT_FALSE(IdMerge(a, named));
  EXPECT_FALSE(IdMerge(named, b));
  ASSERT_TRUE(IdMerge(a, b));
  EXPECT_EQ(store_.NodePtr(a)->id, idB);
  EXPECT_EQ(store_.NodeForId(0, 0, idB), a);
  // Starts as true so that the false below must come from the search.
  bool found = true;
  store_.FindIdPos(oldA, found);
  EXPECT_FALSE(found);
  // a is still found under its parent and key.
  EXPECT_EQ(ChildNodeByKey(root, kA)->Number(), a);
}

TEST_F(BaseNodesTest, NodeKeyOfAndRealIds) {
  const uint32_t root = Real(0, enS::kEmpty);
  const uint32_t named = Named(root, kR, u"NM");
  EXPECT_EQ(NodeKeyOf(*store_.NodePtr(named)), enS::FromText(u"NM"));
  EXPECT_FALSE(NodeHasRealId(*store_.NodePtr(named)));
  // A node with a real id uses its own number with bit 30 set as key, a named node the number of
  // its name. Node 0 gives bits 30 and 31 together.
  EXPECT_EQ(NodeKeyOf(*store_.NodePtr(root)), root | 0x40000000u);
  EXPECT_TRUE(NodeHasRealId(*store_.NodePtr(root)));
  EXPECT_EQ(NodeKeyOf(*store_.GetNode(0)), 0xC0000000u);
  NodeId zero{};
  EXPECT_FALSE(NodeIdIsReal(zero));
}

TEST_F(BaseNodesTest, AddRefMemberAppendsReferences) {
  uint32_t handle = 0;
  // The handle starts at 0 and is filled in by the first append; the second one adds to the same
  // list, in order.
  ASSERT_TRUE(AddRefMember(handle, kR, 7));
  ASSERT_NE(handle, 0u);
  ASSERT_TRUE(AddRefMember(handle, kR, 9));
  int32_t first = 0, end = 0;
  ASSERT_EQ(MemberKeyRange(handle, kR, first, end), 2);
  EXPECT_EQ(MemberAtByHandle(handle, first)->Kind(), 'n');
  EXPECT_EQ(MemberAtByHandle(handle, first)->Word(0), 7u);
  EXPECT_EQ(MemberAtByHandle(handle, first + 1)->Word(0), 9u);
  uint32_t deleted = Real(0, enS::kEmpty);
  // Gives the value a kind that AddRefMember must refuse to extend.
  store_.NodePtr(deleted)->value.SetKind('x');
  EXPECT_FALSE(AddRefMember(deleted, kR, 7));
}

TEST_F(BaseNodesTest, FreeNodeSlotClearsListsOrShortens) {
  const uint32_t root = Real(0, enS::kEmpty);
  const uint32_t named = Named(root, kR, u"N");
  // Takes the slot after the named node, so that freeing the named one leaves a gap instead of
  // shortening the store.
  Real(root, kA);
  ASSERT_TRUE(store_.FreeNodeSlot(named));
  EXPECT_EQ(store_.Nodes().FreeList().Count(), 1);
  EXPECT_FALSE(NodeIdIsReal(store_.NodePtr(named)->id));
  EXPECT_EQ(store_.NodePtr(named)->value.Kind(), 0);
  EXPECT_EQ(Named(root, kB, u"L"), named);  // the freed slot is taken again
  const int32_t before = store_.NodeCount();
  // The last slot is dropped by lowering the count, so the index before now lies past the end and
  // is refused.
  ASSERT_TRUE(store_.FreeNodeSlot(uint32_t(before - 1)));
  EXPECT_EQ(store_.NodeCount(), before - 1);
  EXPECT_FALSE(store_.FreeNodeSlot(uint32_t(before)));
}

}  // namespace
