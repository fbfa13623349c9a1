/*
 * Builds small trees in the shared node store and checks how records, the child index, the id
 * index, further keys and members change together. Nodes come in two sorts: one with a real id is
 * found through the id index, and its record outlives deletion; one with a placeholder id, made
 * from parent and name, is found only through the child index, and its record is reused. The child
 * index is sorted by parent, key and id, so moves and key changes must take an entry out and put
 * it back. The fixture empties the pools before a test and holds the store lock until the test
 * ends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "core/memory/StoreLock.h"
#include "core/store/MemoryPools.h"
#include "core/store/NameId.h"
#include "core/store/NodeIds.h"
#include "core/store/NodeOperations.h"
#include "core/store/StoreRanges.h"
#include "core/tests/TreeCheckSupport.h"

namespace {

const uint32_t kK = enS::FromText(u"K");
const uint32_t kName = enS::FromText(u"NAME");

// Gives the tests an empty store and short ways to make nodes and members. The lock is an optional
// because it is taken in SetUp, after the reset, and not when the fixture is constructed.
class CMMValPoolNodesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMemoryPools();
    lock_.emplace();
  }
  void TearDown() override { lock_.reset(); }

  // A node with a real id under parent and key.
  uint32_t Node(uint32_t parent, uint32_t key) {
    // A new id per call, so this makes a new node even for the same parent and key.
    NodeId id;
    NewGuid(id);
    return store_.NodeForId(parent, key, id);
  }
  // A node with the placeholder id of (parent, name) under key.
  uint32_t Named(uint32_t parent, uint32_t key, const char16_t* name) {
    bool found = false;
    // The same parent, key and name lead to the same child, so calling this twice does not add a
    // second one.
    return store_.AddNodeRecord(parent, key, enS::FromText(name), found);
  }
  CJValue Int(uint32_t key, uint32_t word) {
    CJValue value = EmptyValue();
    value.SetKey(key);
    value.SetKind('i');
    value.SetWord(0, word);
    return value;
  }
  // Copies the node numbers out of the half-open range of index positions, because such positions
  // shift as soon as the index changes.
  std::vector<uint32_t> Children(ChildSpan span) {
    std::vector<uint32_t> numbers;
    for (int32_t i = span.first; i < span.end; ++i) numbers.push_back(store_.ChildAt(i));
    return numbers;
  }

  CMMValPool& store_ = ValuePool();
  std::optional<StoreLockGuard> lock_;
};

TEST_F(CMMValPoolNodesTest, HandlesOutOfRangeGiveTheSharedEmptyNode) {
  const uint32_t one = Node(0, kK);
  ASSERT_EQ(one, 1u);
  const auto count = static_cast<uint32_t>(store_.NodeCount());
  // Number 0, the first number past the end, and the same one with bit 0x40000000 set, which does
  // not belong to the number.
  for (uint32_t handle : {0u, count, 0x40000000u | count}) {
    stNode* empty = store_.GetNode(handle);
    EXPECT_EQ(empty, store_.EmptyNode());
    EXPECT_EQ(empty->id, CMMValPool::kNullNodeId);
    // Writes to the shared empty node must not last: the next GetNode has to hand it out blank
    // again, or one caller's values would appear as another's missing node.
    empty->value.SetKind('o');
    empty->memberCount = 3;
    EXPECT_EQ(store_.GetNode(handle)->value.Kind(), 0);
    EXPECT_EQ(store_.GetNode(handle)->memberCount, 0u);
    EXPECT_EQ(store_.NodePtr(handle), nullptr);
  }
  // Bit 0x40000000 is ignored, so 0x40000001 means record 1.
  EXPECT_EQ(store_.GetNode(0x40000001), store_.Nodes().RecordAt(1));
  const NodeDescription none = store_.DescribeNode(0);
  EXPECT_EQ(none.ownId, NodeId{});
  EXPECT_EQ(none.parentId, NodeId{});
  EXPECT_EQ(none.key, 0xC0000000u);
  const uint32_t named = Named(one, kK, u"NAME");
  const NodeDescription described = store_.DescribeNode(named);
  EXPECT_EQ(described.parentId, store_.GetNode(one)->id);
  // The description gives the placeholder id with parent 0 and names the parent separately in
  // parentId, while the id in the record contains the parent's number.
  NodeId expected = MakeNameId(0, kName);
  EXPECT_EQ(described.ownId, expected);
  EXPECT_EQ(described.key, kK);
}

TEST_F(CMMValPoolNodesTest, NodeForIdMakesOneNodePerId) {
  const int32_t before = store_.NodeCount();
  // An id of zeros yields node 0 and creates no record.
  EXPECT_EQ(store_.NodeForId(3, kK, NodeId{}), 0u);
  EXPECT_EQ(store_.NodeCount(), before);
  NodeId id;
  NewGuid(id);
  const uint32_t node = store_.NodeForId(0, kK, id);
  // With parent 0 and key 0 the call is a plain lookup by id.
  EXPECT_EQ(store_.NodeForId(0, 0, id), node);
  EXPECT_EQ(store_.GetNode(node)->value.Kind(), 'o');
  EXPECT_EQ(store_.GetNode(node)->memberCount, 0u);
  // A node made from a real id without a parent is not listed as a child of 0.
  EXPECT_EQ(store_.ChildCount(0), 0);

  const uint32_t parent = Node(0, kK);
  NodeId childId;
  NewGuid(childId);
  const uint32_t child = store_.NodeForId(parent, kK, childId);
  bool found = false;
  // Only found matters here; the returned position is of no use to this check.
  store_.FindInChildIndex(parent, kK, childId, found);
  EXPECT_TRUE(found);
  bool inId = false;
  const int32_t idPos = store_.FindIdPos(childId, inId);
  // A new key and parent move it in the child index; its id-index place stays.
  const uint32_t other = Node(0, kK);
  const uint32_t newKey = enS::FromText(u"NEW");
  EXPECT_EQ(store_.NodeForId(other, newKey, childId), child);
  store_.FindInChildIndex(parent, kK, childId, found);
  EXPECT_FALSE(found);
  store_.FindInChildIndex(other, newKey, childId, found);
  EXPECT_TRUE(found);
  // The id index is ordered by id alone, so a move or a new key must leave this position as it
  // was.
  EXPECT_EQ(store_.FindIdPos(childId, inId), idPos);
  EXPECT_EQ(store_.ChildCount(parent), 0);
  EXPECT_EQ(store_.ChildCount(other), 1);
}

TEST_F(CMMValPoolNodesTest, AddNodeRecordFindsOrMakesAPlaceholderChild) {
  while (store_.NodeCount() < 10) Node(0, kK);
  // Starts as true so that the call has to clear it. Records 1 to 9 exist by now, which makes 5
  // and 9 valid parents below.
  bool found = true;
  const uint32_t node = store_.AddNodeRecord(5, kK, kName, found);
  EXPECT_FALSE(found);
  EXPECT_EQ(store_.AddNodeRecord(5, kK, kName, found), node);
  EXPECT_TRUE(found);
  // The parent's number 5 shows at byte 6. After the move below the same byte must read 9.
  const NodeId expected = {0x00, 0x28, 0x69, 0xE6, 0x00, 0x00, 0x05, 0x00,
                           0x45, 0x4E, 0x53, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(store_.GetNode(node)->id, expected);
  const uint32_t grandchild = Named(node, kK, u"G");
  EXPECT_TRUE(store_.SetParent(*store_.GetNode(node), 9));
  EXPECT_EQ(store_.GetNode(node)->id[6], 9);
  EXPECT_EQ(std::memcmp(store_.GetNode(node)->id.data() + 4, "\0\0\x09\0", 4), 0);
  // The grandchild stays attached because its id and index entry refer to the node's number, which
  // a move does not change.
  EXPECT_EQ(Children(store_.ChildRange(node)), std::vector<uint32_t>{grandchild});
  EXPECT_EQ(store_.ChildCount(5), 0);
  // Setting the parent a node already has reports false, as nothing moved.
  EXPECT_FALSE(store_.SetParent(*store_.GetNode(node), 9));
}

TEST_F(CMMValPoolNodesTest, CreateNodeMovesAKeyFormHandle) {
  const uint32_t a = Node(0, kK);
  const uint32_t b = Node(0, kK);
  const uint32_t moving = Node(a, kK);
  bool found = false;
  const uint32_t key = enS::FromText(u"X");
  // A name in handle form means an existing record: it is moved to the new parent and key, its
  // number is returned, and found reports that it was already there.
  EXPECT_EQ(store_.CreateNode(b, key, enS::FromHandle(moving), found), moving);
  EXPECT_TRUE(found);
  EXPECT_EQ(store_.GetNode(moving)->Parent(), b);
  EXPECT_EQ(store_.GetNode(moving)->Key(), key);
  EXPECT_EQ(store_.ChildCountByKey(b, key), 1);
  EXPECT_EQ(store_.ChildCount(a), 0);
  // A text name takes the same path as AddNodeRecord. Whichever of the two calls runs first makes
  // the child, and the other finds it.
  EXPECT_EQ(store_.CreateNode(b, key, enS::FromText(u"P"), found), Named(b, key, u"P"));
}

TEST_F(CMMValPoolNodesTest, SetNodeMakesFreshNodesAndMovesExistingOnes) {
  const uint32_t parent = Node(0, kK);
  uint32_t handle = 0;
  // Handle 0 asks for a new node, and its number is written back into the variable. The node gets
  // a real id, not a placeholder.
  EXPECT_TRUE(store_.SetNode(handle, kK, enS::kEmpty, 'v', parent));
  ASSERT_NE(handle, 0u);
  EXPECT_FALSE(IsNameId(store_.GetNode(handle)->id));
  EXPECT_EQ(store_.GetNode(handle)->value.Kind(), 'v');
  EXPECT_EQ(store_.GetNode(handle)->Parent(), parent);
  EXPECT_EQ(store_.ChildCountByKey(parent, kK), 1);

  const uint32_t other = Node(0, kK);
  EXPECT_TRUE(store_.SetNode(handle, kK, 0, 'o', other));
  EXPECT_EQ(store_.GetNode(handle)->Parent(), other);
  // On an existing node the kind v gives way to o, but the kind x set next survives the same
  // request.
  EXPECT_EQ(store_.GetNode(handle)->value.Kind(), 'o');
  store_.GetNode(handle)->value.SetKind('x');
  EXPECT_TRUE(store_.SetNode(handle, kK, 0, 'o', parent));
  EXPECT_EQ(store_.GetNode(handle)->value.Kind(), 'x');
}

TEST_F(CMMValPoolNodesTest, FindOrAddChild) {
  uint32_t root = 0;
  // A root of 0 makes the call create one first, with parent 0 and the empty key, and write it
  // back, so the later calls work under the same root.
  const uint32_t child = store_.FindOrAddChild(root, kK, kName, 'o', false);
  ASSERT_NE(root, 0u);
  EXPECT_EQ(store_.GetNode(root)->Parent(), 0u);
  EXPECT_EQ(store_.GetNode(root)->Key(), enS::kEmpty);
  EXPECT_EQ(store_.GetNode(child)->Parent(), root);
  EXPECT_EQ(store_.FindOrAddChild(root, kK, kName, 'o', false), child);
  // With the last argument true the call adds a child even though one of that name exists.
  const uint32_t one = store_.FindOrAddChild(root, kK, kName, 'v', true);
  const uint32_t two = store_.FindOrAddChild(root, kK, kName, 'v', true);
  EXPECT_NE(one, two);
  EXPECT_NE(one, child);
  EXPECT_EQ(store_.GetNode(one)->value.Kind(), 'o');
  // Such a child is stored with the key minus bit 0x40000000, and with kind o although v was asked
  // for. It still counts under kK, which brings the count to 3.
  EXPECT_EQ(store_.GetNode(one)->Key(), kK & ~0x40000000u);
  EXPECT_EQ(store_.ChildCountByKey(root, kK), 3);
}

// Tries to close a loop through four different calls. A loop would have no end for code that
// climbs from child to parent.
TEST_F(CMMValPoolNodesTest, NoNodeMovesIntoItsOwnSubtree) {
  const uint32_t top = Node(0, kK);
  const uint32_t middle = Node(top, kK);
  const uint32_t bottom = Node(middle, kK);
  const uint32_t key = enS::FromText(u"Z");
  EXPECT_FALSE(store_.SetParent(*store_.GetNode(top), bottom));
  EXPECT_FALSE(store_.SetParent(*store_.GetNode(top), top));
  // The call still returns the node: only the move is refused.
  EXPECT_EQ(store_.NodeForId(bottom, key, store_.GetNode(top)->id), top);
  EXPECT_EQ(store_.GetNode(top)->Parent(), 0u);
  EXPECT_EQ(store_.GetNode(top)->Key(), key);  // the key change in the same call applies
  bool found = false;
  store_.CreateNode(middle, kK, enS::FromHandle(top), found);
  EXPECT_EQ(store_.GetNode(top)->Parent(), 0u);
  uint32_t handle = middle;
  // The handle already names a node, so this is a request to move middle under its own child; it
  // must keep its parent.
  store_.SetNode(handle, kK, 0, 'o', bottom);
  EXPECT_EQ(store_.GetNode(middle)->Parent(), top);
  // Counts middle and top. Top had key Z for a while, and the CreateNode call above set it back to
  // kK although it refused the move.
  EXPECT_EQ(NodeSameKeyDepth(bottom), 2);
}

TEST_F(CMMValPoolNodesTest, TheNullNodeAndFreedRecordsHangNowhere) {
  const uint32_t top = Node(0, kK);
  const uint32_t below = Node(top, kK);
  const uint32_t freed = Named(top, kK, u"F");
  store_.DeleteNode(freed);
  // A freed record no longer carries its number, which is how a stale handle to it can be told
  // from a live one.
  ASSERT_EQ(store_.GetNode(freed)->Number(), 0u);
  EXPECT_EQ(store_.NodeForId(top, kK, CMMValPool::kNullNodeId), 0u);
  bool found = true;
  // The handle form reaches the freed record, so nothing is moved and found is cleared even though
  // it was true before.
  EXPECT_EQ(store_.CreateNode(top, kK, enS::FromHandle(freed), found), 0u);
  EXPECT_FALSE(found);
  EXPECT_FALSE(store_.SetParent(*store_.GetNode(freed), top));
  EXPECT_FALSE(store_.SetParent(*store_.Nodes().RecordAt(0), top));
  // Reports true for record 0 but adds no entry; the child list checked below still holds one
  // node.
  EXPECT_TRUE(store_.IndexNode(*store_.Nodes().RecordAt(0)));
  EXPECT_EQ(store_.Nodes().RecordAt(0)->Parent(), 0u);
  EXPECT_EQ(Children(store_.ChildRange(top)), std::vector<uint32_t>{below});
  EXPECT_TRUE(treecheck::ChildIndexSound());

  // The first argument is the node, the second its future parent. Refused are the null node, a
  // freed record, a node under its own child and a node under itself.
  EXPECT_FALSE(store_.CanHangUnder(0, top));
  EXPECT_FALSE(store_.CanHangUnder(freed, top));
  EXPECT_FALSE(store_.CanHangUnder(top, below));
  EXPECT_FALSE(store_.CanHangUnder(top, top));
  EXPECT_TRUE(store_.CanHangUnder(below, top));
  // Parent 0 is allowed: it takes the node out of the tree's branches without a loop.
  EXPECT_TRUE(store_.CanHangUnder(below, 0));
}

TEST_F(CMMValPoolNodesTest, DeletingDropsChildEntriesNoNodeOfTheParentStandsBehind) {
  const uint32_t top = Node(0, kK);
  const uint32_t other = Node(0, kK);
  const uint32_t elsewhere = Node(other, kK);
  const uint32_t child = Named(top, kK, u"C");
  // Entries of a node under a parent it does not name, and of top under its own child.
  stNode stale = *store_.GetNode(elsewhere);
  stale.SetParentWord(top);
  store_.IndexNode(stale);
  // The second planted entry lists top as a child of its own child, so a deletion that followed
  // entries blindly would come back to top.
  stNode loop = *store_.GetNode(top);
  loop.SetParentWord(child);
  store_.IndexNode(loop);
  ASSERT_FALSE(treecheck::ChildIndexSound());
  EXPECT_TRUE(store_.DeleteNode(top));
  // Elsewhere must survive: its entry under top goes, but its record names another parent and its
  // proper entry stays.
  EXPECT_EQ(store_.GetNode(elsewhere)->Parent(), other);
  EXPECT_EQ(Children(store_.ChildRange(other)), std::vector<uint32_t>{elsewhere});
  EXPECT_EQ(store_.ChildCount(top), 0);
  EXPECT_EQ(store_.ChildCount(child), 0);
  EXPECT_TRUE(treecheck::ChildIndexSound());
}

TEST_F(CMMValPoolNodesTest, AChildWhoseKeyReadsAsAnyKeyKeepsTheIndexSorted) {
  const uint32_t top = Node(0, kK);
  const uint32_t low = Node(top, kK);
  // This key value also serves searches as a wildcard. As a stored key it must be sorted like an
  // ordinary number.
  const uint32_t odd = Node(top, CMMValPool::kAnyKey);
  const uint32_t high = Node(top, kName);
  for (uint32_t node : {low, odd, high}) EXPECT_TRUE(store_.IsLiveNode(node));
  EXPECT_TRUE(treecheck::ChildIndexSound());
  // The odd one goes first, while its siblings are still there, so its removal has to hit its own
  // entry among three.
  for (uint32_t node : {odd, low, high}) store_.DeleteNode(node);
  EXPECT_EQ(store_.ChildCount(top), 0);
  EXPECT_TRUE(treecheck::ChildIndexSound());
}

// Named siblings that differ only in key share a placeholder id; one that reads as any key
// leaves the index by its own entry alone, moved or deleted.
TEST_F(CMMValPoolNodesTest, ASiblingWithTheSameIdKeepsItsEntry) {
  const uint32_t top = Node(0, kK);
  // The first round moves the odd node away, the second deletes it; the sibling's entry must
  // survive both.
  for (bool deleting : {false, true}) {
    const uint32_t odd = Named(top, CMMValPool::kAnyKey, u"N");
    const uint32_t sibling = Named(top, kK, u"N");
    ASSERT_NE(odd, sibling);
    // The key is no part of a placeholder id, so only the key tells the two entries apart. A
    // removal that took any key would be free to pick the sibling's.
    ASSERT_EQ(store_.GetNode(odd)->id, store_.GetNode(sibling)->id);
    if (deleting) {
      store_.DeleteNode(odd);
    } else {
      bool found = false;
      // The handle form moves odd under its own sibling, which gives it a new placeholder id and a
      // new entry.
      EXPECT_EQ(store_.CreateNode(sibling, kK, enS::FromHandle(odd), found), odd);
      EXPECT_EQ(Children(store_.ChildRange(sibling)), std::vector<uint32_t>{odd});
      EXPECT_TRUE(store_.IsLiveNode(odd));
    }
    EXPECT_TRUE(store_.IsLiveNode(sibling));
    EXPECT_EQ(Children(store_.ChildRange(top)), std::vector<uint32_t>{sibling});
    EXPECT_TRUE(treecheck::ChildIndexSound());
    // In the first round odd hangs below sibling and goes with it, so the second round can make
    // both names afresh.
    store_.DeleteNode(sibling);
    EXPECT_EQ(store_.ChildCount(top), 0);
    EXPECT_TRUE(treecheck::ChildIndexSound());
  }
}

TEST_F(CMMValPoolNodesTest, ChildIndexRanges) {
  // Nodes made by name under parent 0 do enter the index, so the check counts from what is there
  // already.
  const uint32_t before = store_.ChildCount(0);
  const uint32_t parent = Named(0, kK, u"P");
  EXPECT_EQ(store_.ChildCount(0), int32_t(before + 1));
  const uint32_t keyA = enS::FromText(u"A"), keyB = enS::FromText(u"B");
  const uint32_t a1 = Named(parent, keyA, u"A1"), a2 = Named(parent, keyA, u"A2");
  const uint32_t b1 = Named(parent, keyB, u"B1");
  EXPECT_EQ(store_.ChildCount(parent), 3);
  EXPECT_EQ(store_.ChildCountByKey(parent, keyA), 2);
  EXPECT_EQ(store_.ChildCountByKey(parent, keyA & ~0x40000000u), 2);
  EXPECT_EQ(Children(store_.ChildrenByKey(parent, keyA)), (std::vector<uint32_t>{a1, a2}));
  // Children come out grouped by key: the two of A by id, then the one of B.
  EXPECT_EQ(Children(store_.ChildRange(parent)), (std::vector<uint32_t>{a1, a2, b1}));
  EXPECT_EQ(store_.ChildrenByKey(parent, enS::FromText(u"C")).count, 0);
  // The end is the position behind the last child of the key: two children of A, so the parent's
  // first position plus 2.
  EXPECT_EQ(store_.ChildEndByKey(parent, keyA), store_.ChildRange(parent).first + 2);
  // For the empty key the end is that of the parent's whole range.
  EXPECT_EQ(store_.ChildEndByKey(parent, enS::kEmpty), store_.ChildRange(parent).end);
  EXPECT_EQ(store_.ChildrenByKey(a1, keyA).count, 0);
  EXPECT_EQ(store_.ChildRange(a1).count, 0);

  // Children under key C that hang from a holder (the parent's empty-key child for C).
  bool found = false;
  const uint32_t keyC = enS::FromText(u"C");
  const uint32_t held = Named(0, kK, u"H");
  // The holder has the empty key and carries key C as its name. ChildrenByKey must look through it
  // and give the holder's children, not the holder.
  const uint32_t holder = store_.AddNodeRecord(held, enS::kEmpty, keyC, found);
  const uint32_t c1 = Named(holder, keyC, u"C1");
  EXPECT_EQ(Children(store_.ChildrenByKey(held, keyC)), std::vector<uint32_t>{c1});
  EXPECT_EQ(store_.ChildrenByKey(held, enS::FromText(u"D")).count, 0);

  // Found by placeholder name or handle; any key of the parent.
  int32_t at = store_.FindChild(parent, keyB, enS::FromText(u"B1"), found);
  EXPECT_TRUE(found);
  EXPECT_EQ(store_.ChildAt(at), b1);
  // A handle in place of a name is looked up by the id in that node's record.
  at = store_.FindChild(parent, keyA, a2, found);
  EXPECT_TRUE(found);
  EXPECT_EQ(store_.ChildAt(at), a2);
  at = store_.FindChild(parent, CMMValPool::kAnyKey, a2, found);
  EXPECT_TRUE(found);
  EXPECT_EQ(store_.ChildAt(at), a2);
  at = store_.FindChild(parent, keyB, 0, found);
  EXPECT_FALSE(found);
  // A miss gives the place where the entry would go. Name 0 under key B belongs before B1, which
  // is right behind the children of A.
  EXPECT_EQ(at, store_.ChildEndByKey(parent, keyA));

  // No duplicates; removal only under the current values.
  const int32_t entries = store_.ChildIndex().Count();
  // Indexing a node that is already listed succeeds without adding a second entry.
  EXPECT_TRUE(store_.IndexNode(*store_.GetNode(a1)));
  EXPECT_EQ(store_.ChildIndex().Count(), entries);
  stNode moved = *store_.GetNode(a1);
  // Removal searches by the values in the record it is given. The copy says key B while the entry
  // stands under A, so a key must be changed only after the entry is out.
  moved.value.SetKey(keyB);
  EXPECT_FALSE(store_.RemoveFromChildIndex(moved));
  EXPECT_TRUE(store_.RemoveFromChildIndex(*store_.GetNode(a1)));
  EXPECT_EQ(store_.ChildIndex().Count(), entries - 1);
}

TEST_F(CMMValPoolNodesTest, DeletingASubtreeFreesItsRecordsAndRuns) {
  const uint32_t top = Node(0, kK);
  const uint32_t kept = Node(top, kK);  // a real id
  const uint32_t child = Named(top, kK, u"C");
  const uint32_t grandchild = Named(child, kK, u"G");
  const uint32_t deep = Named(grandchild, kK, u"D");
  for (uint32_t node : {kept, child, grandchild, deep}) {
    stNode& record = *store_.GetNode(node);
    store_.SetMember(record, Int(kK, 1), false);
    store_.SetMember(record, Int(kName, 2), false);
    // The members and the further key give the records runs in the data pools, so that there is
    // something to release.
    store_.AddKey(node, enS::FromText(u"EXTRA"));
  }
  store_.ClearChildren(top);
  EXPECT_EQ(store_.ChildCount(top), 0);
  for (uint32_t node : {child, grandchild, deep}) {
    EXPECT_EQ(store_.GetNode(node)->memberCount, 0u);
    EXPECT_EQ(store_.GetNode(node)->keyCount, 0u);
    EXPECT_EQ(store_.ChildCount(node), 0);
  }
  // Only the three placeholder records are free. The kept one is out of the child index but still
  // bound to its id.
  EXPECT_EQ(store_.Nodes().FreeList().Count(), 3);
  bool found = false;
  store_.FindIdPos(store_.GetNode(kept)->id, found);
  EXPECT_TRUE(found);
  // The old id leads back to the same record, so numbers held elsewhere for that id stay valid.
  EXPECT_EQ(store_.NodeForId(0, 0, store_.GetNode(kept)->id), kept);
  // The most recently freed record is taken first.
  const uint32_t next = Named(top, kK, u"NEXT");
  // The deepest records are released before their parents, so child was freed last and is reused
  // first.
  EXPECT_EQ(next, child);
  EXPECT_TRUE(store_.DeleteNode(top));
  EXPECT_EQ(store_.ChildCount(top), 0);
}

TEST_F(CMMValPoolNodesTest, ADeletedRecordKeptForItsIdIsNoLongerLive) {
  const uint32_t top = Node(0, kK);
  const uint32_t child = Node(top, kK);
  // Has no parent from the start, so being live cannot depend on a child entry alone.
  const uint32_t placeless = Node(0, kK);
  const uint32_t named = Named(top, kK, u"N");
  for (uint32_t node : {top, child, placeless, named}) EXPECT_TRUE(store_.IsLiveNode(node));
  store_.DeleteNode(child);
  store_.DeleteNode(placeless);
  store_.DeleteNode(named);
  EXPECT_FALSE(store_.IsLiveNode(child));
  EXPECT_FALSE(store_.IsLiveNode(placeless));
  EXPECT_FALSE(store_.IsLiveNode(named));
  EXPECT_TRUE(store_.IsLiveNode(top));
  // Asked for again under a parent, the record hangs there and is live again.
  const NodeId id = store_.GetNode(child)->id;
  // Asking by id without a parent returns the number but does not revive the record.
  EXPECT_EQ(store_.NodeForId(0, 0, id), child);
  EXPECT_FALSE(store_.IsLiveNode(child));
  EXPECT_EQ(store_.NodeForId(top, kK, id), child);
  EXPECT_TRUE(store_.IsLiveNode(child));
}

TEST_F(CMMValPoolNodesTest, ARecordDeletedTwiceIsFreedOnce) {
  const uint32_t top = Node(0, kK);
  const uint32_t child = Named(top, kK, u"C");
  // A stale node word deletes the node again through a copy.
  CJValue stale = EmptyValue();
  stale.SetKind('o');
  stale.SetWord(0, child);
  // The second value repeats the node number, so overwriting both requests the same deletion
  // twice.
  CJValue again = stale;
  CJValue object = EmptyValue();
  object.SetKind('o');
  stale.CopyValue(&object);
  again.CopyValue(&object);
  // The third deletion still reports success but must not put the record on the free list again.
  EXPECT_TRUE(store_.DeleteNode(child));
  EXPECT_EQ(store_.Nodes().FreeList().Count(), 1);
  const uint32_t a = Named(top, kK, u"A");
  const uint32_t b = Named(top, kK, u"B");
  // A record listed twice as free would be given to both new children, and the second member would
  // overwrite the first.
  EXPECT_NE(a, b);
  store_.SetMember(*store_.GetNode(a), Int(kK, 1), false);
  store_.SetMember(*store_.GetNode(b), Int(kK, 2), false);
  bool found = false;
  for (const char16_t* name : {u"A", u"B"}) {
    const int32_t at = store_.FindChild(top, kK, enS::FromText(name), found);
    ASSERT_TRUE(found);
    const stNode& record = *store_.GetNode(store_.ChildAt(at));
    // The children must keep their own payloads, 1 for A and 2 for B.
    EXPECT_EQ(store_.FindMember(record, kK)->Word(0), name[0] == u'A' ? 1u : 2u);
  }
}

TEST_F(CMMValPoolNodesTest, PlaceholderIdsFromOutsideNameNoNode) {
  const uint32_t top = Node(0, kK);
  const uint32_t named = Named(top, kK, u"C");
  const NodeId own = store_.GetNode(named)->id;
  const int32_t records = store_.NodeCount();
  // A placeholder id is only meaningful together with its place in the tree, so a lookup by id
  // refuses it even though the node exists.
  EXPECT_EQ(store_.NodeForId(0, 0, own), 0u);
  // The refusal also covers an id that belongs to no node yet: no child D is made.
  EXPECT_EQ(store_.NodeForId(top, kK, MakeNameId(top, enS::FromText(u"D"))), 0u);
  // Bytes 8-15 "ENS" and zeros whatever the first eight hold.
  NodeId outside{};
  // Fills the first eight bytes with 0x11, 0x22 and so on up to 0x88, values that this test took
  // from no node.
  for (int i = 0; i < 8; ++i) outside[size_t(i)] = uint8_t(0x11 * (i + 1));
  outside[8] = 'E';
  outside[9] = 'N';
  outside[10] = 'S';
  EXPECT_EQ(NodeHandleForId(outside), 0u);
  EXPECT_EQ(store_.NodeCount(), records);
  bool found = false;
  store_.FindIdPos(own, found);
  EXPECT_FALSE(found);
  // The placeholder child and its record stay as they were.
  EXPECT_TRUE(store_.DeleteNode(named));
  const uint32_t next = Named(top, kK, u"E");
  // Reusing the record, with NodeCount unchanged, shows that the refused lookups neither added a
  // record nor kept this one from being freed.
  EXPECT_EQ(next, named);
  EXPECT_EQ(store_.NodeCount(), records);
}

TEST_F(CMMValPoolNodesTest, TheEmptyKeysMembersStartAtTheirOwnPlace) {
  const uint32_t node = Node(0, kK);
  stNode& record = *store_.GetNode(node);
  // A key in handle form sorts before the empty key, so the order is position 0 for this one, 1
  // and 2 for the empty key and 3 for kK. A search that took the empty key to start at 0 would
  // fail here.
  store_.SetMember(record, Int(enS::FromHandle(node), 9), true);
  store_.SetMember(record, Int(enS::kEmpty, 1), true);
  store_.SetMember(record, Int(enS::kEmpty, 2), true);
  store_.SetMember(record, Int(kK, 3), true);
  struct Case {
    uint32_t key;
    int32_t first, end;
  } cases[] = {{enS::kEmpty, 1, 3}, {kK, 3, 4}, {enS::FromHandle(node), 0, 1}};
  for (const Case& c : cases) {
    int32_t first = -1, end = -1;
    // The result is the number of members, and end is the position behind the last one: for the
    // empty key 1 and 3, which makes 2.
    EXPECT_EQ(MemberKeyRange(node, c.key, first, end), c.end - c.first) << std::hex << c.key;
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(end, c.end);
    MemberRange range;
    range.Init(node, c.key);
    ASSERT_EQ(range.count, c.end - c.first);
    // MemberRange describes the same members by pointer, so it must begin at the address of the
    // member at first.
    EXPECT_EQ(range.first, store_.MemberAt(record, c.first));
  }
}

TEST_F(CMMValPoolNodesTest, NodeKeys) {
  const uint32_t node = Named(0, 0, u"N");
  EXPECT_EQ(store_.AddKey(node, enS::kEmpty), -1);
  EXPECT_EQ(store_.AddKey(node, 0), -1);
  EXPECT_EQ(store_.AddKey(0, kK), -1);
  // A node without a key takes the first one as its own, at position 0. Further keys go to a
  // separate sorted run that starts at position 1.
  EXPECT_EQ(store_.AddKey(node, kK), 0);
  EXPECT_EQ(store_.GetNode(node)->Key(), kK);
  // The same key without bit 0x40000000 counts as already present.
  EXPECT_EQ(store_.AddKey(node, kK & ~0x40000000u), 0);
  const uint32_t keyB = enS::FromText(u"B"), keyD = enS::FromText(u"D");
  EXPECT_EQ(store_.AddKey(node, keyD), 1);
  // B sorts before D and takes position 1, so D moves to 2, as the next call shows.
  EXPECT_EQ(store_.AddKey(node, keyB), 1);
  EXPECT_EQ(store_.AddKey(node, keyD), 2);
  // Counts only B and D; the node's own key is not part of the run.
  EXPECT_EQ(store_.GetNode(node)->keyCount, 2u);
  bool found = false;
  EXPECT_EQ(store_.FindKeyPos(*store_.GetNode(node), kK, found), 0);
  EXPECT_TRUE(found);
  // C is missing and would go between B at 1 and D at 2, so its place is 2.
  EXPECT_EQ(store_.FindKeyPos(*store_.GetNode(node), enS::FromText(u"C"), found), 2);
  EXPECT_FALSE(found);
  EXPECT_TRUE(HasKeyByHandle(node, keyD));
  EXPECT_FALSE(HasKeyByHandle(node, enS::FromText(u"C")));
  EXPECT_FALSE(HasKeyByHandle(0, kK));
  EXPECT_FALSE(HasKeyByHandle(0x3FFFFFFF, kK));
  const uint32_t list[] = {enS::FromText(u"C"), keyB};
  EXPECT_TRUE(HasAnyKeyByHandle(node, list));
  // A span of one holds only C, which the node lacks; the full list above matched through B.
  EXPECT_FALSE(HasAnyKeyByHandle(node, std::span(list, 1)));
  EXPECT_FALSE(store_.InsertKey(*store_.GetNode(node), 1, enS::kEmpty));
}

TEST_F(CMMValPoolNodesTest, MembersStaySortedAndAreFoundEitherWay) {
  for (uint32_t count : {4u, 5u, 9u}) {
    const uint32_t node = Node(0, kK);
    // Keys arrive from the highest letter down, so every insert has to go in front of the members
    // already there.
    for (uint32_t i = count; i-- > 0;) {
      store_.SetMember(*store_.GetNode(node), Int(enS::FromText(std::u16string(1, u'A' + i)), i), false);
    }
    ASSERT_EQ(store_.GetNode(node)->memberCount, count);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t key = enS::FromText(std::u16string(1, u'A' + i));
      // Searches without bit 0x40000000, while the stored key checked below still has it.
      const CJValue* member = store_.FindMember(*store_.GetNode(node), key & ~0x40000000u);
      ASSERT_NE(member, nullptr);
      EXPECT_EQ(member->Word(0), i);
      EXPECT_EQ(store_.MemberAt(*store_.GetNode(node), i)->Key(), key);
    }
    // A key outside the stored letters must give null, not a neighbouring member.
    EXPECT_EQ(store_.FindMember(*store_.GetNode(node), enS::FromText(u"ZZ")), nullptr);
    EXPECT_EQ(store_.FindMember(*store_.GetNode(node), enS::FromText(u"0")), nullptr);
  }
}

TEST_F(CMMValPoolNodesTest, SetMemberOverwritesOrAppends) {
  const uint32_t node = Node(0, kK);
  stNode& record = *store_.GetNode(node);
  const uint32_t keyB = enS::FromText(u"B");
  EXPECT_EQ(store_.SetMember(record, Int(keyB, 1), false), 0);
  EXPECT_EQ(store_.SetMember(record, Int(kK, 2), false), 1);
  // Without append an existing member of the key is overwritten in place: same position, same
  // count.
  EXPECT_EQ(store_.SetMember(record, Int(keyB, 3), false), 0);
  EXPECT_EQ(record.memberCount, 2u);
  EXPECT_EQ(store_.MemberAt(record, 0)->Word(0), 3u);
  // With append the value goes behind the others of its key and before kK, so positions 1 and 2
  // follow.
  EXPECT_EQ(store_.SetMember(record, Int(keyB, 4), true), 1);
  EXPECT_EQ(store_.SetMember(record, Int(keyB, 5), true), 2);
  int32_t first = 0, end = 0;
  EXPECT_EQ(MemberKeyRange(node, keyB, first, end), 3);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(end, 3);
  EXPECT_EQ(MemberKeyRange(node, enS::FromText(u"C"), first, end), 0);
  bool found = false;
  // With three members of B the search reports no single match and gives the position behind them.
  EXPECT_EQ(store_.FindMemberPos(record, keyB, found), 3);
  EXPECT_FALSE(found);
  EXPECT_EQ(store_.MemberAt(record, 2)->Word(0), 5u);

  CJValue bytes = Int(kK, 9);
  bytes.SetKind('y');
  bytes.SetWord(1, 77);
  // Position 3 is the kK member. The value is replaced as a whole, kind and second word included.
  store_.SetMemberAt(record, 3, bytes);
  EXPECT_EQ(store_.MemberAt(record, 3)->Word(1), 77u);
  // Position 4 equals the member count: setting by position does not append.
  EXPECT_EQ(store_.SetMemberAt(record, 4, bytes), -1);
  EXPECT_EQ(store_.InsertMemberAt(record, 0, nullptr), -1);
  EXPECT_FALSE(store_.RemoveMemberAt(record, 4));
  EXPECT_TRUE(store_.RemoveMemberAt(record, 0));
  EXPECT_EQ(record.memberCount, 3u);
  // The forms that take a handle must refuse node 0 and numbers out of range instead of working on
  // the shared empty node.
  EXPECT_EQ(InsertMemberAtByHandle(0, 0, &bytes), -1);
  EXPECT_FALSE(RemoveMemberAtByHandle(0x3FFFFFFF, 0));
  EXPECT_EQ(FindNodeMember(node, kK)->Kind(), 'y');
  EXPECT_EQ(MemberAtByHandle(0, 0), nullptr);
}

TEST_F(CMMValPoolNodesTest, TextMembers) {
  const uint32_t node = Node(0, kK);
  // Only the first 5 units are stored. Kind 0 leaves the choice to the call, which makes the
  // member an s.
  EXPECT_TRUE(SetNodeText(node, u"hello world", 5, kK, 0, false));
  const CJValue* member = FindNodeMember(node, kK);
  ASSERT_NE(member, nullptr);
  EXPECT_EQ(member->Kind(), 's');
  EXPECT_EQ(std::u16string(StringPool().TextAt(member->Word(0))), u"hello");
  // Length -1 takes the text up to its terminator, and the kind F is stored as f.
  EXPECT_TRUE(SetNodeText(node, u"file", -1, kName, 'F', false));
  EXPECT_EQ(FindNodeMember(node, kName)->Kind(), 'f');
  EXPECT_EQ(std::u16string(StringPool().TextAt(FindNodeMember(node, kName)->Word(0))), u"file");
  EXPECT_FALSE(SetNodeText(0, u"x", -1, kK, 0, false));
  // The refused call must not have left a member on the shared empty node either.
  EXPECT_EQ(store_.GetNode(0)->memberCount, 0u);
  // A node of kind x takes no text members, although the key exists from before.
  store_.GetNode(node)->value.SetKind('x');
  EXPECT_FALSE(SetNodeText(node, u"x", -1, kName, 0, false));
  // Handle 0 makes the call create a node of kind o without a parent and with the empty key, and
  // write its number back.
  uint32_t made = 0;
  EXPECT_TRUE(SetTextMember(made, u"root", -1, kK, false));
  ASSERT_NE(made, 0u);
  EXPECT_EQ(store_.GetNode(made)->value.Kind(), 'o');
  EXPECT_EQ(store_.GetNode(made)->Parent(), 0u);
  EXPECT_EQ(store_.GetNode(made)->Key(), enS::kEmpty);
  EXPECT_EQ(FindNodeMember(made, kK)->Kind(), 's');
}

TEST_F(CMMValPoolNodesTest, UniqueMemberKeysCountDownFromZ) {
  const uint32_t node = Node(0, kK);
  // The first proposal is AZ, and the search goes backwards through the second letter.
  EXPECT_EQ(UniqueMemberKey(node), enS::FromText(u"AZ"));
  store_.SetMember(*store_.GetNode(node), Int(enS::FromText(u"AZ"), 1), false);
  EXPECT_EQ(UniqueMemberKey(node), enS::FromText(u"AY"));
  // Keys of children count as taken too, not only those of members.
  Named(node, enS::FromText(u"AY"), u"C");
  EXPECT_EQ(UniqueMemberKey(node), enS::FromText(u"AX"));
  // Fills AA to AX. Together with the member AZ and the child under AY, the 26 keys of two letters
  // are used up, so the next proposal has three letters.
  for (char16_t c = u'A'; c <= u'X'; ++c) {
    store_.SetMember(*store_.GetNode(node), Int(enS::FromText(std::u16string{u'A', c}), 1), false);
  }
  EXPECT_EQ(UniqueMemberKey(node), enS::FromText(u"AZZ"));
  // There is no key to offer for the null node, and none for a node of kind v, so both give the
  // special result.
  EXPECT_EQ(UniqueMemberKey(0), CMMValPool::kNoUniqueKey);
  store_.GetNode(node)->value.SetKind('v');
  EXPECT_EQ(UniqueMemberKey(node), CMMValPool::kNoUniqueKey);
}

TEST_F(CMMValPoolNodesTest, SameKeyDepthCountsAncestorsWithTheKey) {
  const uint32_t other = Node(0, enS::FromText(u"O"));
  const uint32_t a = Node(other, kK);
  const uint32_t b = Node(a, kK);
  const uint32_t c = Node(b, kK);
  // The ancestors b and a share the key of c; the topmost node has key O and does not count.
  EXPECT_EQ(NodeSameKeyDepth(c), 2);
  // The node itself is not counted: a has the key, but its only ancestor has another one.
  EXPECT_EQ(NodeSameKeyDepth(a), 0);
  EXPECT_EQ(NodeSameKeyDepth(0), 0);
}

}  // namespace
