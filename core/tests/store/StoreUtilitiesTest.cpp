/*
 * Covers the small helpers around the store: ranges of children and members, table lookup by key,
 * key text arrays, value and path operations, key bits, dates and id texts. Many of the
 * expectations rest on one rule, that bit 0x40000000 is ignored when two keys are compared. The
 * range case builds its own nodes in the shared store, while most other checks work on local
 * values.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "core/memory/StoreLock.h"
#include "core/store/CJPath.h"
#include "core/store/KeyText.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeIds.h"
#include "core/store/NodeOperations.h"
#include "core/store/StoreRanges.h"
#include "core/store/StoreUtilities.h"
#include "core/store/ValueKinds.h"
#include "core/store/enS.h"

namespace {

class KeyedTable : public TableDefinition {
 public:
  explicit KeyedTable(uint32_t key) : key_(key) {}
  uint32_t TableKey() const override { return key_; }

 private:
  uint32_t key_;
};

TEST(StoreUtilitiesTest, RangesAndArrays) {
  CMMValPool& store = ValuePool();
  const uint32_t parent = NewNodeHandle();
  // A handle of 0 makes SetNode create a node and write its handle back, so a and b become two
  // children with the same parent and key.
  uint32_t a = 0, b = 0;
  store.SetNode(a, 0xCC000000, 0, 'o', parent);
  store.SetNode(b, 0xCC000000, 0, 'o', parent);
  StoreLockGuard lock;
  ChildRange children;
  children.Init(parent, 0xCC000000);
  ASSERT_EQ(children.count, 2);
  // Both children have the same key, so either order is accepted.
  EXPECT_TRUE((children.first[0] == a && children.first[1] == b) ||
              (children.first[0] == b && children.first[1] == a));
  children.Init(0, 0xCC000000);
  EXPECT_EQ(children.count, 0);
  EXPECT_EQ(children.first, nullptr);

  SetNodeText(a, u"one", -1, 0xCD000000, 0, true);
  // The same key is used twice, and the second text is added beside the first instead of replacing
  // it. The range for 0xCD000000 therefore has two members and leaves out the one under
  // 0xCE000000.
  SetNodeText(a, u"two", -1, 0xCD000000, 0, true);
  SetNodeText(a, u"other", -1, 0xCE000000, 0, true);
  MemberRange members;
  members.Init(a, 0xCD000000);
  ASSERT_EQ(members.count, 2);
  EXPECT_EQ(members.first->Key(), 0xCD000000u);
  members.Init(0, 0xCD000000);
  EXPECT_EQ(members.count, 0);

  const uint32_t handles[] = {a, b};
  HandleArray array{handles, 2};
  IdSetIter iter;
  iter.Init(&array, true);
  EXPECT_EQ(iter.count, 2);
  EXPECT_EQ(iter.position, 0);
  EXPECT_TRUE(iter.lookup.empty());
  iter.Init(nullptr, false);
  EXPECT_EQ(iter.count, 0);
  EXPECT_EQ(HandleArrayNode(array, 1), store.GetNode(b));
  EXPECT_EQ(HandleArrayNode(array, 2), nullptr);
  // A count of 2 does not help when the array pointer is null; the lookup must return null without
  // reading it.
  EXPECT_EQ(HandleArrayNode(HandleArray{nullptr, 2}, 0), nullptr);
  CJValue values[2];
  ValueArray valueArray{values, 2};
  EXPECT_EQ(ValueArrayAt(valueArray, 1), values + 1);
  EXPECT_EQ(ValueArrayAt(valueArray, -1), nullptr);
  EXPECT_EQ(ValueArrayAt(valueArray, 2), nullptr);
}

TEST(StoreUtilitiesTest, KeysTablesAndFirm) {
  // Keys match regardless of bit 0x40000000: 0xCD000000 finds 0x8D000000, and 0x8C000000 finds
  // 0xCC000000.
  const uint32_t keys[] = {0xCC000000, 0x8D000000};
  EXPECT_TRUE(KeyListContains(keys, 0xCD000000));
  EXPECT_TRUE(KeyListContains(keys, 0x8C000000));
  EXPECT_FALSE(KeyListContains(keys, 0xCE000000));
  const KeyedTable first(0xCC000000), second(0x8D000000);
  const TableDefinition* tables[] = {&first, &second};
  // With an empty map the search falls back to the table list.
  std::map<uint32_t, const TableDefinition*> noMap;
  EXPECT_EQ(FindTableByKey(noMap, tables, 0xCD000000), &second);
  EXPECT_EQ(FindTableByKey(noMap, tables, 0xCE000000), nullptr);
  const std::map<uint32_t, const TableDefinition*> map = {{0xCE000000, &first}};
  EXPECT_EQ(FindTableByKey(map, tables, 0xCE000000), &first);
  EXPECT_EQ(FindTableByKey(map, tables, 0xCD000000), nullptr);  // only the map is asked
  EXPECT_EQ(CurrentFirmId(), 0u);
  SetCurrentFirmId(42);
  EXPECT_EQ(CurrentFirmId(), 42u);
}

TEST(StoreUtilitiesTest, KeyTextsAreReleased) {
  KeyTextArray array(3);
  // 40 characters are too long for the usual in-place string buffer, so each text owns heap memory
  // that has to be released.
  for (int i = 0; i < 3; ++i) array.Pairs()[i] = KeyText(uint32_t(i), std::u16string(40, u'x'));
  // The second argument is a count, not a last index: pairs 0 and 1 are released and pair 2 keeps
  // its text.
  DestroyKeyTexts(array.Pairs(), 2);
  EXPECT_TRUE(array.Pairs()[0].text.empty());
  EXPECT_FALSE(array.Pairs()[2].text.empty());
  array.Free();
  EXPECT_EQ(array.Count(), 0);
  KeyTextArray other(2);
  other.Pairs()[0].text = std::u16string(50, u'y');
  KeyTextArrayDestroy(other);
  EXPECT_EQ(other.Pairs(), nullptr);
}

TEST(StoreUtilitiesTest, SmallOperations) {
  for (uint8_t kind : {uint8_t(0), uint8_t('g'), uint8_t('o'), uint8_t('v'), uint8_t('w'), uint8_t('x')}) {
    EXPECT_TRUE(IsNodeKind(kind)) << int(kind);
  }
  // Kind 0 passes IsNodeKind above but not this stricter check.
  EXPECT_FALSE(IsNodeKindSet(0));
  CJValue value = EmptyValue();
  value.SetKind('i');
  value.SetWord(3, 4);
  value.Clear();
  for (int i = 0; i < 29; ++i) EXPECT_EQ(value.Bytes()[i], 0);
  // For kind 'y' ClearNodeValue must leave word 1 as it was, unlike Clear, which zeroes the bytes
  // checked above.
  value.SetKind('y');
  value.SetWord(0, 2);
  value.SetWord(1, 3);
  ClearNodeValue(value);
  EXPECT_EQ(value.Word(1), 3u);
  value.InitCurrency(-5);
  EXPECT_EQ(value.Kind(), 'c');
  EXPECT_EQ(value.Key(), 0xC0000000u);
  EXPECT_EQ(value.Word64(), -5);
  KeyTriple triple{1, 2, 3};
  triple.Init();
  EXPECT_EQ(triple.key, 0xC0000000u);
  KeyTriple copy;
  copy.Assign(KeyTriple{4, 5, 6});
  EXPECT_EQ(copy.second, 5u);

  CJPath path;
  path.Clear();
  EXPECT_TRUE(path.IsEmpty());
  EXPECT_TRUE(path.FirstKey());
  for (uint32_t key : {0xCC000000u, 0xCD000000u, 0xCE000000u, 0xCF000000u}) EXPECT_TRUE(path.AddKey(key));
  // The path is full after four keys, so a fifth is refused.
  EXPECT_FALSE(path.AddKey(0xD0000000));
  CJPath other = path;
  // 0x8E000000 and 0xCE000000 differ only in the ignored bit, so the paths stay equal. Less has to
  // skip that bit too: on raw words keys[2] would make the other path the smaller one, before
  // keys[3] is reached.
  other.keys[2] = 0x8E000000;
  EXPECT_TRUE(path.Equals(other));
  other.keys[3] = 0xD0000000;
  EXPECT_TRUE(path.Less(other));
  EXPECT_FALSE(other.Less(path));

  EXPECT_TRUE(IsNameChar('7'));
  EXPECT_TRUE(IsNameChar('q'));
  EXPECT_FALSE(IsNameChar('_'));
  EXPECT_FALSE(IsNameChar(0x416));
  // The form bit is 0x40000000: 0xCC000000 without it is 0x8C000000.
  EXPECT_EQ(ClearKeyFormBit(0xCC000000), 0x8C000000u);
  EXPECT_EQ(SetBothTopBits(5), 0xC0000005u);
  // Zero stays zero and does not turn into the empty key 0xC0000000.
  EXPECT_EQ(SetBothTopBits(0), 0u);
  EXPECT_EQ(EmptyKey(), 0xC0000000u);
  // A node key has exactly the lower of the two top bits set; with both set, or only the upper
  // one, it is not a node key.
  EXPECT_TRUE(IsNodeKeyWord(0x40000001));
  EXPECT_FALSE(IsNodeKeyWord(0xC0000001));
  EXPECT_TRUE(HasBothTopBits(0xC0000001));
  EXPECT_EQ(TopBits(0x80000001), 0x80000000u);
  EXPECT_EQ(NodeKeyOrZero(0x40000001), 0x40000001u);
  EXPECT_EQ(NodeKeyOrZero(0x80000001), 0u);

  CDateTime moment(0);
  moment.Set(2000, 1, 2, 10, 30, 15, true, false);
  CDateTime date(0);
  date.Set(2000, 1, 2, 0, 0, 0, true, false);
  EXPECT_EQ(DatePart(moment).GetRaw(), date.GetRaw());
  EXPECT_EQ(DatePart(CDateTime(0x7FFFFFFF0001FFFF)).GetRaw(), 0xFF00000000);
  auto expectDate = [](double days, int y, int mo, int d, int h, int mi) {
    CDateTime expected(0);
    expected.Set(y, mo, d, h, mi, 0, true, false);
    EXPECT_EQ(DateTimeFromDays(days).GetRaw(), expected.GetRaw()) << days;
  };
  expectDate(0.0, 1899, 12, 30, 0, 0);
  // Days count from midnight on 30 December 1899: 36526 days lead to 1 January 2000, and the half
  // day to noon.
  expectDate(36526.5, 2000, 1, 1, 12, 0);
  // A negative value runs straight back in time, so a quarter day before the start is 18:00 on the
  // day before.
  expectDate(-0.25, 1899, 12, 29, 18, 0);

  EXPECT_EQ(IdFromInt64(0x0000000100020003), (NodeId{1, 0, 0, 0, 2, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(IsNonNullId(NodeId{}));
  EXPECT_TRUE(IsNonNullId(IdFromInt64(1)));
  // The data pointers are null, so the sum 5 + 7 = 12 has to come from the lengths alone.
  const BytePiece pieces[] = {{nullptr, 5, 0}, {nullptr, 7, 0}};
  EXPECT_EQ(PieceListLength(pieces), 12u);
  const std::map<uint8_t, int> types = {{'a', 7}, {'n', 7}, {'u', 7}, {'b', 4}, {'c', 2}, {'d', 3},
                                        {'h', 9}, {'i', 5}, {'l', 6}, {'t', 16}};
  // Kinds missing from the map must give type 1, so the loop tries all values from 0 to 127 and
  // not just the listed ones.
  for (int kind = 0; kind < 128; ++kind) {
    const auto found = types.find(uint8_t(kind));
    EXPECT_EQ(FieldTypeOfKind(uint8_t(kind)), found == types.end() ? 1 : found->second) << kind;
  }
  // Byte 0xC0 is the Cyrillic capital А in Windows-1251, so a narrow character is read in that
  // code page.
  EXPECT_EQ(StrFromChar('\xC0'), u"А");
  EXPECT_EQ(StrFromWChar(u'ж'), u"ж");
  EXPECT_EQ(IsEscapeLetter('b'), 0);
  EXPECT_EQ(IsEscapeLetter('t'), 4);
  EXPECT_EQ(IsEscapeLetter('x'), -1);
  EXPECT_EQ(SplitDottedPath(u"a.b").Count(), 2);

  NodeId counting;
  for (int i = 0; i < 16; ++i) counting[i] = uint8_t(i);
  // 36 characters plus the terminator, which the string built from the buffer needs.
  char16_t buffer[37];
  GuidToText(counting, buffer);
  EXPECT_EQ(std::u16string(buffer), u"03020100-0504-0706-0809-0a0b0c0d0e0f");
  // The null node id is not all zeros: its bytes from 8 on spell "DUMMY", which is 44 55 4d 4d 59
  // in hex. The last two groups are not swapped, so they show these bytes in order.
  EXPECT_EQ(GuidToTextA(CMMValPool::kNullNodeId), "00000000-0000-0000-4455-4d4d59000000");
}

}  // namespace
