/*
 * Builds value streams, merges them into the shared node pool and compares the resulting tree with
 * expected text or with structural checks. Most tests write groups and values through a
 * CValStreamWriter, hand it to Merge or to a cursor for LoadStreamInto, then read the tree back
 * with Dump or pool lookups. Raw hex inputs go in through a cursor instead and are judged by
 * whether parent chains end and the child index is sound. The pool outlives each test, so the
 * fixture resets it first, and tests that run several independent cases reset it between them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "core/memory/StoreLock.h"
#include "core/notation/ValueTextLoad.h"
#include "core/store/CMMValPool.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeBuilders.h"
#include "core/store/NodeIds.h"
#include "core/store/NodeNotification.h"
#include "core/store/enS.h"
#include "core/stream/CValStreamCursor.h"
#include "core/stream/CValStreamWriter.h"
#include "core/stream/ValTypeCode.h"
#include "core/tests/TreeCheckSupport.h"
#include "core/tests/notation/NotationTestSupport.h"
#include "tests/support/TempHome.h"

namespace {

using notationtest::Dump;

const uint32_t kA = enS::FromText(u"A");
const uint32_t kB = enS::FromText(u"B");
const uint32_t kX = enS::FromText(u"X");
// With the key form bit cleared, L acts as a list key: values under it add up, where those under
// kA overwrite each other.
const uint32_t kList = enS::FromText(u"L") & ~enS::kKeyFormBit;
const uint32_t kFileName = 0xC55365A0;

// Byte i is seed + 17 * i modulo 256, so Id(1) starts 01 12 23 and different seeds give different
// ids. Neighbouring bytes differ by 17, so the "ENS" mark of a placeholder id cannot appear by
// accident.
NodeId Id(uint8_t seed) {
  NodeId id;
  for (int i = 0; i < 16; ++i) id[i] = uint8_t(seed + 17 * i);
  return id;
}
const NodeId kNull{};

CJValue IntMember(uint32_t key, int64_t number) {
  CJValue value = MemberValue(key, 'i');
  value.SetWord64(number);
  return value;
}

uint32_t Handle(const NodeId& id) { return IndexedNodeForId(id); }

// Reads two digits per byte, so "83ad" gives 0x83 0xAD; an odd last digit is dropped.
std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t at = 0; at + 1 < hex.size(); at += 2) {
    bytes.push_back(uint8_t(std::stoi(hex.substr(at, 2), nullptr, 16)));
  }
  return bytes;
}

// Merges the bytes as the fuzz target does: as a stream, then into a fresh object.
void MergeAsTheFuzzTargetDoes(const std::vector<uint8_t>& bytes) {
  CValStreamCursor cursor;
  cursor.InitRange(bytes.data(), bytes.size());
  NodeId id;
  ValuePool().LoadStream(cursor, 0, id, 0, false, {});
  // The second pass needs a cursor of its own to start at the first byte again. It runs on the
  // same pool, so it also meets the nodes the first pass made. Results are ignored because the
  // bytes need not form a valid stream.
  CValStreamCursor again;
  again.InitRange(bytes.data(), bytes.size());
  uint32_t target = 0;
  int32_t position = 0;
  ValuePool().LoadStreamInto(target, again, position, {});
}

// Starts at item 0. The wrapper receives the id even if the merge fails, and notifications need
// both a non-zero target and notify set.
bool Merge(const CValStreamWriter& writer, NodeId* wrapper = nullptr, uint64_t target = 0,
           bool notify = false, std::u16string_view base = {}) {
  NodeId id;
  const bool merged = ValuePool().LoadStreamFromWriter(writer, 0, id, target, notify, base);
  if (wrapper) *wrapper = id;
  return merged;
}

// A root object with an id of its own.
uint32_t MakeRoot() {
  // The empty key is why dumps of this root start with ":o". Seed 200 is used for no other node
  // here, so the root's id cannot clash with theirs.
  uint32_t root = ValuePool().NodeForId(0, enS::kEmpty, Id(200));
  ValuePool().SetRootNode(root);
  return root;
}

// Opens the journal-style group of the node.
void BeginNode(CValStreamWriter& writer, uint32_t handle) {
  // Taking id, key and parent id from the pool makes the group resolve to the existing node, so
  // the items that follow change that node. The caller must close the group with EndGroup.
  const NodeDescription node = ValuePool().DescribeNode(handle);
  writer.BeginQualifiedGroup(node.ownId, kValObj, node.key, node.parentId);
}

// Keeps posts in arrival order and checks that the store lock is held during each one. The sink is
// registered by raw pointer, so a test must unregister it before the object goes out of scope.
class RecordingSink : public NodeNotificationSink {
 public:
  void Post(uint64_t target, uint32_t handle, int message) override {
    EXPECT_GT(StoreLock::Depth(), 0);
    posts.emplace_back(target, handle, message);
  }
  std::vector<std::tuple<uint64_t, uint32_t, int>> posts;
};

class StreamMergeTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMemoryPools(); }
  // GoogleTest builds a new fixture for each test, so this writer starts empty without a reset.
  CValStreamWriter writer_;
};

TEST_F(StreamMergeTest, QualifiedGroupsMakeTopNodesAndChildren) {
  writer_.BeginQualifiedGroup(Id(1), kValObj, kA, kNull);
  writer_.PutInt(5, kX);
  writer_.EndGroup();
  // No node has Id(3) yet, so the merge makes an empty object with that id to hold B. It shows as
  // "#0:o{}" in the dump.
  writer_.BeginQualifiedGroup(Id(2), kValArr, kB, Id(3));
  writer_.PutInt(6, kX);
  writer_.EndGroup();
  ASSERT_TRUE(Merge(writer_));
  const uint32_t top = Handle(Id(1));
  ASSERT_NE(top, 0u);
  // The pool had no root, and the group without a parent became it.
  EXPECT_EQ(ValuePool().RootNode(), top);
  EXPECT_EQ(Dump(top), "A:o{X=i:5}");
  const uint32_t parent = Handle(Id(3));
  ASSERT_NE(parent, 0u);
  EXPECT_EQ(Dump(parent), "#0:o{}[B:v{X=i:6}]");
}

TEST_F(StreamMergeTest, APlaceholderIdWithoutAPackedNameNamesNoNode) {
  // The own id has "ENS" and zeros in bytes 8-15 and a name without its top bits.
  NodeId own{};
  // Bytes 0-3 hold the packed name in little-endian order, so the name here is 0x00000012, with
  // neither of its top two bits set.
  own[0] = 0x12;
  own[8] = 'E';
  own[9] = 'N';
  own[10] = 'S';
  writer_.BeginQualifiedGroup(Id(1), kValObj, kA, kNull);
  writer_.BeginQualifiedGroup(own, kValObj, kB, Id(1));
  writer_.PutInt(5, kX);
  writer_.EndGroup();
  writer_.PutInt(6, kX);
  writer_.EndGroup();
  const int32_t records = ValuePool().NodeCount();
  Merge(writer_);
  const uint32_t top = Handle(Id(1));
  ASSERT_NE(top, 0u);
  EXPECT_EQ(Dump(top), "A:o{X=i:6}");
  // The one new record is A. The refused group made none, and its X=5 was dropped with it, while
  // X=6 after its end still reached A.
  EXPECT_EQ(ValuePool().NodeCount(), records + 1);
  // The input the fuzz target found, merged as that target merges it.
  const std::vector<uint8_t> found =
      FromHex("83ad6e00006f090000454e53000000000000000000000000fafafa6f83838383000000000000");
  ResetMemoryPools();
  CValStreamCursor cursor;
  cursor.InitRange(found.data(), found.size());
  NodeId id;
  ValuePool().LoadStream(cursor, 0, id, 0, false, {});
  EXPECT_TRUE(treecheck::ParentChainsEnd());
}

TEST_F(StreamMergeTest, NodesFoundByIdChangeKindUnlessDeleted) {
  const uint32_t root = MakeRoot();
  uint32_t live = 0, gone = 0;
  ValuePool().SetNode(live, kA, enS::FromGuid(Id(1)), 'o', root);
  ValuePool().SetNode(gone, kB, enS::FromGuid(Id(2)), 'x', root);
  BeginNode(writer_, root);
  // The key is the node's handle, so the merge finds the existing object and turns it from 'o'
  // into 'v'.
  writer_.BeginGroup(enS::FromHandle(live), kValArr, kA);
  writer_.EndGroup();
  // A node of kind 'x' is deleted: it keeps that kind, and the X inside the group is dropped.
  writer_.BeginGroup(enS::FromHandle(gone), kValArr, kB);
  writer_.PutInt(1, kX);
  writer_.EndGroup();
  writer_.EndGroup();
  ASSERT_TRUE(Merge(writer_));
  EXPECT_EQ(Dump(root), ":o{}[A:v{} B:x{}]");
}

TEST_F(StreamMergeTest, AKeyNamingTheRootAtTheTop) {
  const uint32_t root = MakeRoot();
  writer_.BeginGroup(root & CMMValPool::kNumberMask, kValObj);  // the handle as a 4-byte key
  writer_.PutInt(7, kX);
  writer_.EndGroup();
  ASSERT_TRUE(Merge(writer_));
  // The number resolves to the existing root, so X lands in the root itself and no child appears.
  EXPECT_EQ(Dump(root), ":o{X=i:7}");
}

TEST_F(StreamMergeTest, DeletionGroups) {
  const uint32_t root = MakeRoot();
  uint32_t handle = root;
  ValuePool().SetMemberIfLive(root, IntMember(kA, 9), false);
  BeginNode(writer_, root);
  writer_.BeginGroup(kA, kValDel, kA);  // removes the member A
  // Items inside a deletion group are not merged; the X in the final dump is the 2 written after
  // both groups.
  writer_.PutInt(1, kX);
  writer_.EndGroup();
  writer_.BeginGroup(kB, kValDel, kB);  // no member B: a deleted child
  writer_.EndGroup();
  writer_.PutInt(2, kX);
  writer_.EndGroup();
  ASSERT_TRUE(Merge(writer_));
  EXPECT_EQ(Dump(handle), ":o{X=i:2}[B:x{}]");
}

TEST_F(StreamMergeTest, AListKeyReplacesTheParentsChildrenOncePerMerge) {
  const uint32_t root = MakeRoot();
  uint32_t old = 0;
  ValuePool().SetNode(old, kA, kA, 'o', root);
  BeginNode(writer_, root);
  // The first list group clears the old child A. The second belongs to the same merge, so it is
  // added beside the first instead of clearing it. Dumped numbers are hex, hence a and b for 10
  // and 11.
  for (uint8_t seed : {10, 11}) {
    writer_.BeginGroup(enS::FromGuid(Id(seed)), kValObj, kList);
    writer_.PutInt(seed, kX);
    writer_.EndGroup();
  }
  writer_.EndGroup();
  ASSERT_TRUE(Merge(writer_));
  EXPECT_EQ(Dump(root), ":o{}[L:o{X=i:a} L:o{X=i:b}]");
}

TEST_F(StreamMergeTest, ValuesUnderListKeysAndOtherKeys) {
  const uint32_t root = MakeRoot();
  uint32_t child = 0;
  ValuePool().SetNode(child, kB, kB, 'o', root);
  const std::u16string longText(300, u'ж');
  BeginNode(writer_, root);
  // A list key takes a value it already holds only once, so 1, 1, 2 leaves 1 and 2. The repeated
  // text below collapses in the same way.
  writer_.PutInt(1, kList);
  writer_.PutInt(1, kList);
  writer_.PutInt(2, kList);
  writer_.PutText(longText, kList);
  writer_.PutText(longText, kList);
  writer_.PutInt(5, kA);
  writer_.PutInt(6, kA);  // overwrites
  writer_.PutInt(3, kX);
  writer_.PutEmpty(kValRmv, kX);  // removes
  writer_.PutEmpty(kValRmv, kB);  // no member: deletes the child
  writer_.EndGroup();
  ASSERT_TRUE(Merge(writer_));
  EXPECT_EQ(Dump(root), ":o{A=i:6 L=i:1 L=i:2 L=s:" + platform::Utf16ToUtf8(longText) + "}");

  // A removed value under a list key deletes the child under the key.
  ResetMemoryPools();
  const uint32_t again = MakeRoot();
  uint32_t listed = 0;
  // The child's key has the form bit set, while the removal below names it with the bit clear. The
  // merge has to match the two forms.
  ValuePool().SetNode(listed, kList | enS::kKeyFormBit, kList | enS::kKeyFormBit, 'o', again);
  CValStreamWriter writer;
  BeginNode(writer, again);
  writer.PutEmpty(kValRmv, kList);
  writer.EndGroup();
  ASSERT_TRUE(Merge(writer));
  EXPECT_EQ(Dump(again), ":o{}");
}

TEST_F(StreamMergeTest, WrappersEndsAndFurtherKeys) {
  const uint32_t root = MakeRoot();
  const uint32_t wrapped = ValuePool().NodeForId(root, kA, Id(5));
  CValStreamWriter stream;
  stream.BeginGroup(enS::FromHandle(wrapped), kValObj, kA);
  // Adds B as a further key of the open node, which the dump shows as "<B>" after the kind.
  stream.PutIdn(kB);
  stream.EndGroup();
  ASSERT_TRUE(Merge(stream));
  EXPECT_EQ(Dump(root), ":o{}[A:o<B>{}]");

  // A WRP group closed by its END gives its id back.
  CValStreamWriter items;
  items.PutEmpty(kValWrp, enS::FromHandle(wrapped));
  std::vector<uint8_t> bytes = items.JoinChunks();
  bytes.push_back(0x80);  // END with a 16-byte key
  const NodeDescription node = ValuePool().DescribeNode(wrapped);
  bytes.insert(bytes.end(), node.ownId.begin(), node.ownId.end());
  CValStreamCursor cursor;
  cursor.InitRange(bytes.data(), bytes.size());
  // Starts as zeros, so the comparison below can hold only if the load wrote the wrapped node's id
  // here.
  NodeId id{};
  ASSERT_TRUE(ValuePool().LoadStream(cursor, 0, id, 0, false, {}));
  EXPECT_EQ(id, node.ownId);
}

TEST_F(StreamMergeTest, AQualifiedGroupNeverMakesACycle) {
  const uint32_t root = MakeRoot();
  const uint32_t parent = ValuePool().NodeForId(root, kA, Id(1));
  const uint32_t child = ValuePool().NodeForId(parent, kB, Id(2));
  writer_.BeginQualifiedGroup(Id(1), kValObj, kA, Id(2));  // A under its own child
  writer_.EndGroup();
  writer_.BeginQualifiedGroup(Id(1), kValObj, kA, Id(1));  // A under itself
  writer_.EndGroup();
  // Refusing both moves is not an error: the merge succeeds and the parents stay as they were.
  ASSERT_TRUE(Merge(writer_));
  EXPECT_EQ(ValuePool().NodePtr(parent)->Parent(), root);
  EXPECT_EQ(ValuePool().NodePtr(child)->Parent(), parent);
  EXPECT_TRUE(treecheck::ParentChainsEnd());
}

// Groups that would hang the null node, a freed record or a node above the current one under
// the current node are passed over with their items.
TEST_F(StreamMergeTest, AGroupThatWouldMakeTheNullNodeOrAnAncestorAChildIsPassedOver) {
  // Each writer gets the same tree, root over a over b, plus the handle of a deleted record that
  // used to be under b.
  struct Case {
    const char* what;
    std::function<void(CValStreamWriter&, uint32_t a, uint32_t b, uint32_t freed)> write;
  };
  const std::vector<Case> cases = {
      {"the null node's id under a node",
       [](CValStreamWriter& w, uint32_t, uint32_t, uint32_t) {
         w.BeginQualifiedGroup(CMMValPool::kNullNodeId, kValObj, kX, Id(2));
         w.PutInt(1, kX);
         w.EndGroup();
       }},
      {"a freed record's handle as a group's key",
       [](CValStreamWriter& w, uint32_t, uint32_t b, uint32_t freed) {
         BeginNode(w, b);
         // The mask leaves the bare record number, which takes the 4-byte key form instead of
         // naming the node by its 16-byte id.
         w.BeginGroup(freed & CMMValPool::kNumberMask, kValObj, kX);  // a 4-byte key
         w.PutInt(1, kX);
         w.EndGroup();
         w.EndGroup();
       }},
      {"a node by its id under its own child",
       [](CValStreamWriter& w, uint32_t, uint32_t, uint32_t) {
         w.BeginQualifiedGroup(Id(1), kValObj, kA, Id(2));
         w.PutInt(1, kX);
         w.EndGroup();
       }},
      {"a node by its handle under its own child",
       [](CValStreamWriter& w, uint32_t a, uint32_t b, uint32_t) {
         BeginNode(w, b);
         w.BeginGroup(a & CMMValPool::kNumberMask, kValObj, kA);
         w.PutInt(1, kX);
         w.EndGroup();
         w.EndGroup();
       }},
      {"a node found by its id made again under its own child",
       [](CValStreamWriter& w, uint32_t, uint32_t b, uint32_t) {
         BeginNode(w, b);
         w.BeginIdGroup(Id(1), kValArr, kA);
         w.PutInt(1, kX);
         w.EndGroup();
         w.EndGroup();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetMemoryPools();
    const uint32_t root = MakeRoot();
    const uint32_t a = ValuePool().NodeForId(root, kA, Id(1));
    const uint32_t b = ValuePool().NodeForId(a, kB, Id(2));
    bool found = false;
    // Adding a record and deleting it at once yields a number that lies inside the pool's range
    // but belongs to no live node.
    const uint32_t freed = ValuePool().AddNodeRecord(b, kX, kX, found);
    ValuePool().DeleteNode(freed);
    CValStreamWriter writer;
    c.write(writer, a, b, freed);
    ASSERT_TRUE(Merge(writer));
    // X=1 shows nowhere, so the refused group's items were skipped too. A is also still 'o' in the
    // case that asks for an array.
    EXPECT_EQ(Dump(root), ":o{}[A:o{}[B:o{}]]");
    EXPECT_EQ(ValuePool().Nodes().RecordAt(0)->Parent(), 0u);
    EXPECT_TRUE(treecheck::ParentChainsEnd());
    EXPECT_TRUE(treecheck::ChildIndexSound());
  }
}

// The inputs the fuzz target found, through one store: the last merges listed the null node
// as a child, and the deletions of the next never ended.
TEST_F(StreamMergeTest, StreamsThatWouldListTheNullNodeAsAChildLeaveTheTreeWhole) {
  const std::vector<uint8_t> first = FromHex(
      "460000ededededededed0c005fffffffffffffffffffffffffffff15151515153c15ce5b10f8f8a6ffffff"
      "0d");
  const std::vector<uint8_t> second = FromHex(
      "85852155858585858585858585ac8585d38181818585858585858585858585858585000985858585858585"
      "8585858541858585858585858585858585858585858585858585858585858585858585858585851cdb4601"
      "000000949494");
  // There is no reset between inputs: each merge works on the tree the earlier ones left, and the
  // repeat meets the nodes of its own first run.
  for (const std::vector<uint8_t>* input : {&first, &second, &second}) {
    MergeAsTheFuzzTargetDoes(*input);
    // Stops at the first damage, since merging into a tree with a cycle might not end.
    ASSERT_TRUE(treecheck::ParentChainsEnd());
    ASSERT_TRUE(treecheck::ChildIndexSound());
    ASSERT_EQ(ValuePool().Nodes().RecordAt(0)->Parent(), 0u);
  }
  // Starts at 1 because record 0 is the null node, which must stay.
  for (int32_t node = 1; node < ValuePool().NodeCount(); ++node) ValuePool().DeleteNode(node);
  EXPECT_TRUE(treecheck::ChildIndexSound());
}

// The first stream names a node under a key that reads as any key, the second gives the same
// name under another key (a sibling with the same placeholder id) and moves the first node
// below that sibling: the move takes out the moved node's own entry, not the sibling's.
TEST_F(StreamMergeTest, MovingANodeLeavesTheEntryOfASiblingWithItsIdAlone) {
  const std::vector<uint8_t> first = FromHex("46000000ccffffffff");
  const std::vector<uint8_t> second = FromHex("46000000cc0000edfa4101000000");
  MergeAsTheFuzzTargetDoes(first);
  ASSERT_TRUE(treecheck::ChildIndexSound());
  MergeAsTheFuzzTargetDoes(second);
  EXPECT_TRUE(treecheck::ParentChainsEnd());
  EXPECT_TRUE(treecheck::ChildIndexSound());
  // Every node that names a parent is listed under it.
  StoreLockGuard lock;
  for (int32_t node = 1; node < ValuePool().NodeCount(); ++node) {
    const stNode* record = ValuePool().NodePtr(uint32_t(node));
    // Skips what cannot be listed under a parent: numbers without a record, records whose own
    // number is 0 and nodes that name no parent.
    if (record == nullptr || record->Number() == 0 || record->Parent() == 0) continue;
    EXPECT_TRUE(ValuePool().IsLiveNode(uint32_t(node))) << "node " << node;
  }
}

TEST_F(StreamMergeTest, DeepGroupsAreSkippedToTheirEnd) {
  const uint32_t root = MakeRoot();
  BeginNode(writer_, root);
  // Each group opens inside the one before, far past the depth the merge follows. The groups
  // beyond that depth make no nodes, but their ends must still be matched.
  for (int i = 0; i < 3000; ++i) writer_.BeginGroup(kA, kValObj, kA);
  writer_.PutInt(1, kX);
  for (int i = 0; i < 3000; ++i) writer_.EndGroup();
  writer_.PutInt(2, kB);
  writer_.EndGroup();
  ASSERT_TRUE(Merge(writer_));
  StoreLockGuard lock;
  int levels = 0;
  // Follows the first child down from the root and counts steps until a node has no children.
  for (uint32_t node = root;;) {
    const ChildSpan span = ValuePool().ChildRange(node);
    if (span.count == 0) break;
    node = ValuePool().ChildAt(span.first);
    ++levels;
  }
  EXPECT_LT(levels, 1000);
  EXPECT_GT(levels, 990);
  // B was written after the 3000 ends. Had the ends of skipped groups been miscounted, it would
  // have landed in a nested A or been lost.
  ASSERT_NE(ValuePool().FindMember(*ValuePool().NodePtr(root), kB), nullptr);
}

TEST_F(StreamMergeTest, MergingIntoANodeStopsAtTheOutermostEnd) {
  writer_.BeginGroup(kA, kValObj, kA);
  writer_.PutInt(1, kX);
  writer_.EndGroup();
  writer_.PutInt(2, kB);
  RecordingSink sink;
  SetNodeNotificationSink(&sink);
  // A zero target asks for a new node, whose handle comes back here. The second call passes that
  // handle in and adds to the same node.
  uint32_t target = 0;
  CValStreamCursor cursor;
  cursor.InitWriter(writer_);
  int32_t position = 0;
  ASSERT_TRUE(ValuePool().LoadStreamInto(target, cursor, position, {}));
  SetNodeNotificationSink(nullptr);
  ASSERT_NE(target, 0u);
  // The items are the group's begin, X, its end and B, numbered 0 to 3. The first call stops after
  // the end, leaving position at 3, and the second resumes there and takes B.
  EXPECT_EQ(position, 3);
  EXPECT_EQ(Dump(target), ":o{}[A:o{X=i:1}]");
  EXPECT_TRUE(sink.posts.empty());
  ASSERT_TRUE(ValuePool().LoadStreamInto(target, cursor, position, {}));
  EXPECT_EQ(position, 4);
  EXPECT_EQ(Dump(target), ":o{B=i:2}[A:o{X=i:1}]");

  // The node at an item; a cursor that cannot be placed.
  CValStreamCursor walk;
  walk.InitWriter(writer_);
  // Item 0 opens the group and item 3 follows its end, so neither lies in a node. Item 2 is the
  // end itself and still counts as inside A.
  EXPECT_EQ(ValuePool().NodeAtItem(walk, 0), 0u);
  const uint32_t atTwo = ValuePool().NodeAtItem(walk, 2);
  EXPECT_NE(atTwo, 0u);
  EXPECT_EQ(ValuePool().NodePtr(atTwo)->Key(), kA);
  EXPECT_EQ(ValuePool().NodeAtItem(walk, 3), 0u);
  int32_t past = 9;
  // Position 9 lies past the four items. Both calls must fail before they make a node, so the
  // count may not change.
  const int32_t nodes = ValuePool().NodeCount();
  EXPECT_FALSE(ValuePool().LoadStreamInto(target, walk, past, {}));
  NodeId id;
  EXPECT_FALSE(ValuePool().LoadStreamFromWriter(writer_, 9, id, 0, false, {}));
  EXPECT_EQ(ValuePool().NodeCount(), nodes);
}

TEST_F(StreamMergeTest, IncludeFileNames) {
  const auto folder = testsupport::MakeScratchFolder("merge");
  notationtest::WriteFile(folder / "sub.txt", "@100:{@Y:&1}");
  notationtest::WriteFile(folder / "other.txt", "@100:{@Z:&2}");
  const std::u16string base = notationtest::SystemPath(folder / "main.txt");
  const uint32_t root = MakeRoot();
  auto include = [&](std::u16string_view name, uint32_t key) {
    CValStreamWriter writer;
    BeginNode(writer, root);
    // The length is in bytes, two per UTF-16 unit.
    writer.AddItem(writer.PutItem(kValIfn, name.data(), uint32_t(name.size() * 2), key));
    writer.EndGroup();
    EXPECT_TRUE(Merge(writer, nullptr, 0, false, base));
  };
  include(u"x\\sub.txt", kA);
  // The file is found beside main.txt although no folder x is made, so the folder part of the name
  // does not count for the lookup. The member 1PATH keeps the name as written.
  EXPECT_EQ(Dump(root), ":o{}[A:w{1PATH=r:x\\sub.txt Y=i:1}]");
  // The same name reads nothing again.
  {
    StoreLockGuard lock;
    const ChildSpan span = ValuePool().ChildRange(root);
    // Marks the loaded child with B=3, which would vanish if the next include deleted the child
    // and read the file again.
    ValuePool().SetMemberIfLive(ValuePool().ChildAt(span.first), IntMember(kB, 3), false);
  }
  include(u"x\\sub.txt", kA);
  EXPECT_EQ(Dump(root), ":o{}[A:w{1PATH=r:x\\sub.txt B=i:3 Y=i:1}]");
  // Another name deletes the child and reads the file again.
  include(u"x/other.txt", kA);
  EXPECT_EQ(Dump(root), ":o{}[A:w{1PATH=r:x/other.txt Z=i:2}]");
  // A child without the member gets it; a missing file is skipped.
  uint32_t plain = 0;
  ValuePool().SetNode(plain, kB, kB, 'o', root);
  include(u"sub.txt", kB);
  include(u"gone.txt", kX);
  // B already existed, so it only gains the path: its kind stays 'o' and Y is not read. The
  // missing file still leaves a child X of kind 'w' that holds just the name.
  EXPECT_EQ(Dump(root),
            ":o{}[A:w{1PATH=r:x/other.txt Z=i:2} B:o{1PATH=r:sub.txt} X:w{1PATH=r:gone.txt}]");
}

TEST_F(StreamMergeTest, Notifications) {
  const uint32_t root = MakeRoot();
  BeginNode(writer_, root);
  writer_.PutInt(1, 0xC5500000);
  writer_.PutInt(2, kA);
  writer_.PutInt(3, kList);
  writer_.PutEmpty(kValRmv, kA);
  writer_.PutEmpty(kValRmv, kB);  // removes nothing: no notification
  writer_.EndGroup();
  RecordingSink sink;
  SetNodeNotificationSink(&sink);
  ASSERT_TRUE(Merge(writer_, nullptr, 77, true));
  const auto withNotify = sink.posts;
  sink.posts.clear();
  // The same stream stays silent when either the notify flag or the target is missing.
  ASSERT_TRUE(Merge(writer_, nullptr, 77, false));
  ASSERT_TRUE(Merge(writer_, nullptr, 0, true));
  EXPECT_TRUE(sink.posts.empty());
  SetNodeNotificationSink(nullptr);
  using Post = std::tuple<uint64_t, uint32_t, int>;
  // The posts follow the writes: 1035 for key 0xC5500000, then 1032 each for setting A, setting L
  // and removing A.
  const std::vector<Post> expected = {{77, root, 1035}, {77, root, 1032}, {77, root, 1032},
                                      {77, root, 1032}};
  EXPECT_EQ(withNotify, expected);
  ASSERT_TRUE(Merge(writer_, nullptr, 77, true));  // no sink: nothing happens
}

// Loading a document through the reader's writer mode and merging the items gives what loading
// it directly gives.
TEST_F(StreamMergeTest, WriterModeThenMergeEqualsDirectLoading) {
  const auto folder = testsupport::MakeScratchFolder("equal");
  notationtest::WriteFile(folder / "sub.txt", "@100:{@X:&7 @T:\"inner\"}");
  const std::string id1 = "00112233445566778899aabbccddeeff";
  const std::string id2 = "ffeeddccbbaa99887766554433221100";
  const std::string documents[] = {
      "@100:{@A:&1f @B:$2710 @C:#3ff8000000000000 @D:%0102 @E:%" + id1 +
          " @Y:~01ab @N:* @T:+ @F:-}",
      "@100:{@S:\"x\\u0041\" @U:\"\xd0\x96\xe2\x82\xac\xf0\x9f\x98\x80\" @F:f\"x\" @R:r\"y\"}",
      "@100:{@A:{@B:{@C:&1}} @L:[&1 &2] @M:[@X:&1} @G:{%" + id1 + ":{@X:&1} %" + id2 +
          ":{@X:&2}} {@Z:&4}}",
      "@100:{@A:{@1: +} @B:{@X:&1} %" + id1 + ":!}",
      "@100:{<@K @L %" + id1 + "> @Q:%" + id2 + "}",
      "@100:{@I:w\"sub.txt\" @J:w\"gone.txt\" @K:&1}",
      "@100:{@V:[{@X:&1} {@X:&2}]}",
  };
  const std::u16string base = notationtest::SystemPath(folder / "main.txt");
  for (const std::string& document : documents) {
    ResetMemoryPools();
    uint32_t direct = 0;
    ASSERT_TRUE(notationtest::Parse(document, direct, nullptr, base));
    const std::string expected = Dump(direct);

    // Clears the directly loaded nodes, so the merge cannot find them by the ids in the document.
    // The expected text is a copy and survives the reset.
    ResetMemoryPools();
    uint32_t root = 0;
    ValuePool().SetNode(root, enS::kEmpty, enS::kEmpty, 'o', 0);
    ValuePool().SetRootNode(root);
    CValStreamWriter writer;
    // In writer mode the parse produces items for the inside of a node, so the group of a root
    // made by hand has to enclose them.
    BeginNode(writer, root);
    uint32_t none = 0;
    ASSERT_TRUE(notationtest::Parse(document, none, &writer, base));
    writer.EndGroup();
    CValStreamCursor cursor;
    cursor.InitWriter(writer);
    int32_t position = 0;
    ASSERT_TRUE(ValuePool().LoadStreamInto(root, cursor, position, base));
    // The root's own end is the last item, so stopping at the outermost end means the whole stream
    // was read.
    EXPECT_EQ(position, writer.ItemCount());
    EXPECT_EQ(Dump(root), expected) << document;
    // Nodes named by the document keep their ids and hang where the document put them.
    const NodeId named = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                          0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
    // Only the document with G matches. The nodes written in G's braces hang directly under the
    // root, not under a node for G.
    if (document.find("G:{%") != std::string::npos) {
      EXPECT_EQ(ValuePool().NodePtr(Handle(named))->Parent(), root);
    }
  }
}

}  // namespace
