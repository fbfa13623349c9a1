#include <gtest/gtest.h>

#include <cstdint>

#include "core/store/CJValue.h"
#include "core/store/CMMValPool.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeBuilders.h"
#include "core/store/NodeIds.h"
#include "core/store/enS.h"
#include "core/stream/CValStreamReader.h"
#include "core/stream/CValStreamWriter.h"
#include "core/stream/ChangeJournal.h"
#include "core/stream/ValTypeCode.h"

namespace {

const uint32_t kA = enS::FromText(u"A");
const uint32_t kX = enS::FromText(u"X");

class ChangeJournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMemoryPools();
    ChangeJournal().Clear();
  }
  void TearDown() override { ChangeJournal().Clear(); }
};

TEST_F(ChangeJournalTest, NodeGroupsCarryKeyParentAndKind) {
  uint32_t root = 0;
  ValuePool().SetNode(root, enS::kEmpty, enS::kEmpty, 'o', 0);
  struct Case {
    uint8_t kind;
    int code;
  } cases[] = {{'o', kValObj}, {'v', kValArr}, {'x', kValDel}, {'w', kValObj}};
  for (const Case& c : cases) {
    uint32_t node = 0;
    ValuePool().SetNode(node, kA, 0, c.kind, root);
    CValStreamWriter journal;
    JournalBeginNode(node, journal);
    JournalBeginNode(node, journal);  // its group is open: nothing more
    ASSERT_EQ(journal.ItemCount(), 1) << c.kind;
    CValStreamReader reader;
    ASSERT_TRUE(journal.ItemAt(0, reader));
    NodeId ownId, parentId;
    uint32_t key = 0;
    EXPECT_EQ(reader.ReadQualified(ownId, parentId, key), c.code) << c.kind;
    EXPECT_EQ(ownId, ValuePool().DescribeNode(node).ownId);
    EXPECT_EQ(parentId, ValuePool().NodePtr(root)->id);
    EXPECT_EQ(key, kA);
    // Another node opens a group of its own.
    JournalBeginNode(root, journal);
    EXPECT_EQ(journal.ItemCount(), 2);
  }
}

TEST_F(ChangeJournalTest, DeletingANodeValueJournalsIt) {
  uint32_t root = 0;
  ValuePool().SetNode(root, enS::kEmpty, enS::kEmpty, 'o', 0);
  uint32_t node = 0;
  ValuePool().SetNode(node, kA, kA, 'o', root);
  CJValue value = ValuePool().NodePtr(node)->value;
  value.Delete();
  CValStreamReader reader;
  ASSERT_TRUE(ChangeJournal().CurrentGroupItem(reader));
  NodeId ownId, parentId;
  uint32_t key = 0;
  EXPECT_EQ(reader.ReadQualified(ownId, parentId, key), kValDel);
  EXPECT_EQ(ownId, ValuePool().DescribeNode(node).ownId);
}

TEST_F(ChangeJournalTest, ApplyingTheJournal) {
  EXPECT_FALSE(ValuePool().ApplyJournal(0, {}));
  uint32_t root = 0;
  ValuePool().SetNode(root, enS::kEmpty, enS::kEmpty, 'o', 0);
  ValuePool().SetRootNode(root);
  uint32_t node = 0;
  ValuePool().SetNode(node, kA, kA, 'o', root);
  ChangeJournal().PutInt(9, kX);  // before the change: not applied
  const int32_t start = ChangeJournal().ItemCount();
  JournalBeginNode(node, ChangeJournal());
  ChangeJournal().PutInt(5, kX);
  ChangeJournal().EndGroup();
  ASSERT_TRUE(ValuePool().ApplyJournal(start, {}));
  const CJValue* member = ValuePool().FindMember(*ValuePool().NodePtr(node), kX);
  ASSERT_NE(member, nullptr);
  EXPECT_EQ(member->Word(0), 5u);
  EXPECT_EQ(ValuePool().FindMember(*ValuePool().NodePtr(root), kX), nullptr);
}

}  // namespace
