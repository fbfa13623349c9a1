/*
 * Pins down how a CJValue is built, copied, cleared, tested for emptiness and compared, along with
 * the pool behaviour that its handles depend on. A value is examined as six 32-bit words, a kind
 * character and a key; the words hold either the data itself or a handle to data kept in a pool.
 * The byte and object tests therefore look at both the value and the pool behind it. Those pools
 * are reached through ByteArrays() and ValuePool() rather than built per test, so the tests take
 * new entries and nodes and compare against offsets read at run time. The comparison operators are
 * checked first against a table of fixed answers and then on random pairs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/memory/CMMArray.h"
#include "core/memory/StoreLock.h"
#include "core/store/CJPath.h"
#include "core/store/CJValue.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeIds.h"
#include "core/tests/ValueTestSupport.h"

namespace {

using valuetest::Int;
using valuetest::Make;
using valuetest::Text;

// Starts from the empty value because FromDouble leaves kind 0 for a NaN. A test that needs a real
// holding NaN has to plant it with SetReal.
CJValue Real(double number) {
  CJValue value = EmptyValue();
  CJValue::FromDouble(value, number);
  return value;
}

CJValue Bytes(std::string_view bytes) {
  CJValue value;
  value.InitBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return value;
}

// The string is built while the lock is still held, so the pool pointer is not used after release.
// A null pointer also gives an empty string, so this result alone cannot tell "no bytes" from
// "wrong kind".
std::string BytesOf(const CJValue& value) {
  StoreLockGuard lock;
  uint32_t length = 0;
  const uint8_t* bytes = value.GetBytes(length);
  return bytes ? std::string(reinterpret_cast<const char*>(bytes), length) : std::string();
}

TEST(CJValueTest, InitAssignAndClear) {
  CJValue value;
  // Fills the object with a non-zero pattern first, so each zero found below must have been
  // written by Init.
  std::memset(static_cast<void*>(&value), 0xAB, sizeof value);
  value.Init();
  for (int i = 0; i < 29; ++i) EXPECT_EQ(value.Bytes()[i], 0) << i;
  const CJValue source = Make('i', 7, 8);
  value.Init(&source);
  // 29 bytes are six words, the kind and the key: 6 * 4 + 1 + 4.
  EXPECT_EQ(std::memcmp(&value, &source, 29), 0);
  value.Init(nullptr);
  EXPECT_EQ(value.Kind(), 0);
  EXPECT_EQ(value.Key(), 0u);

  CJValue text = Text(u"shared");
  CJValue copy;
  copy.Init();
  // Assign copies the handle in word 0, so both values refer to the same stored text. CopyValue
  // differs: for bytes it makes a second entry.
  copy.Assign(text);
  EXPECT_EQ(copy.Word(0), text.Word(0));
  copy.Assign(copy);
  EXPECT_EQ(copy.Word(0), text.Word(0));

  CJValue bytes = Make('y', 3, 9);
  bytes.SetKey(0xCC000000);
  // ClearData zeroes word 0 but keeps kind and key. Word 1 survives only in the first of these
  // three cases, a 'y' value whose word 0 was set; a 'y' with word 0 already zero and an integer
  // lose word 1 too.
  bytes.ClearData();
  EXPECT_EQ(bytes.Word(0), 0u);
  EXPECT_EQ(bytes.Word(1), 9u);
  EXPECT_EQ(bytes.Kind(), 'y');
  EXPECT_EQ(bytes.Key(), 0xCC000000u);
  CJValue none = Make('y', 0, 9);
  none.ClearData();
  EXPECT_EQ(none.Word(1), 0u);
  CJValue integer = Make('i', 3, 9);
  integer.ClearData();
  EXPECT_EQ(integer.Word(1), 0u);
}

TEST(CJValueTest, CopyValueByKind) {
  CJValue target = Make('i', 5);
  const CJValue deleted = Make('x', 7);
  // Copying from an 'x' value takes over the kind alone: word 0 stays 5 and does not become 7.
  target.CopyValue(&deleted);
  EXPECT_EQ(target.Kind(), 'x');
  EXPECT_EQ(target.Word(0), 5u);

  const uint32_t node = NewNodeHandle();
  uint32_t child = 0;
  // Gives the node a child, so that the copy below has something to remove.
  ValuePool().SetNode(child, 0xCC000000, 0, 'o', node);
  CJValue own = Make('o', node);
  const CJValue other = Make('o', NewNodeHandle());
  // Copying one object over another does not take the other's handle. The target ends with word 0
  // at zero, and the node it used to refer to has lost its children.
  own.CopyValue(&other);
  EXPECT_EQ(own.Word(0), 0u);
  EXPECT_EQ(ValuePool().ChildCount(node), 0);

  const CJValue bytes = Bytes("abcdef");
  CJValue copied = EmptyValue();
  copied.CopyValue(&bytes);
  EXPECT_EQ(copied.Kind(), 'y');
  // The copy has its own entry with equal contents, so the handles must differ.
  EXPECT_NE(copied.Word(0), bytes.Word(0));
  EXPECT_EQ(BytesOf(copied), "abcdef");

  const CJValue plain = Make('d', 1, 2);
  copied.CopyValue(&plain);
  EXPECT_EQ(std::memcmp(&copied, &plain, 29), 0);
  // Copying from null or from itself has to leave the value as it was.
  copied.CopyValue(nullptr);
  copied.CopyValue(&copied);
  EXPECT_EQ(copied.Kind(), 'd');
}

TEST(CJValueTest, FileKindsReadAsText) {
  for (uint8_t kind : {'f', 'r', 'w'}) EXPECT_EQ(CJValue::BaseKind(kind), 's') << kind;
  for (uint8_t kind : {'s', 'a', 'u', 'i', '\0'}) EXPECT_EQ(CJValue::BaseKind(kind), kind) << kind;
}

TEST(CJValueTest, TextReferenceAndByteInits) {
  CJValue value;
  // The count limits the text: 5 units of "label text" store "label". The key is set to 0xC0000000
  // as well.
  value.InitTextN('r', u"label text", 5);
  EXPECT_EQ(value.Key(), 0xC0000000u);
  EXPECT_EQ(value.Kind(), 'r');
  int32_t length = 0;
  EXPECT_EQ(std::u16string(value.GetTextPtr(length)), u"label");
  EXPECT_EQ(length, 5);
  EXPECT_EQ(value.PayloadLength(), 5);
  // Empty text and a null pointer both store no entry, even with a count of 3, and leave word 0 at
  // zero.
  value.InitTextN('s', u"", -1);
  EXPECT_EQ(value.Word(0), 0u);
  EXPECT_EQ(value.GetTextPtr(length), nullptr);
  EXPECT_EQ(length, 0);
  value.InitTextN('s', nullptr, 3);
  EXPECT_EQ(value.Word(0), 0u);
  // Without a count the text ends at its first zero unit, so 4 units are kept.
  value.InitText(u"zero\0ends");
  EXPECT_EQ(value.PayloadLength(), 4);
  value.InitTextKind('f', u"file");
  EXPECT_EQ(value.Kind(), 'f');

  CJPath path{9, 2, {1, 2, 3, 4}};
  // An address fills all six words: the handle, the path's second number, then the four keys in
  // order.
  value.InitAddress(path);
  EXPECT_EQ(value.Kind(), 'a');
  for (int i = 0; i < 6; ++i) EXPECT_EQ(value.Word(i), std::vector<uint32_t>({9, 2, 1, 2, 3, 4})[i]);
  CJPath back;
  EXPECT_TRUE(back.FromValue(value));
  EXPECT_EQ(ComparePaths(back, path), 0);
  // A value that is no address makes the call return false and also resets the path, so the
  // earlier contents do not survive a failure.
  EXPECT_FALSE(back.SetFromValue(Int(5)));
  EXPECT_EQ(back.handle, 0u);
  EXPECT_EQ(back.keys[3], 0xC0000000u);
  CJPath assigned;
  assigned.Assign(path);
  EXPECT_EQ(ComparePaths(assigned, path), 0);

  // The sign picks the word. A negative number goes unchanged into word 1 with word 0 zero;
  // 0x7FFFFFFF goes into word 0 as 0x3FFFFFFF with word 1 zero.
  value.InitRef(-0x33000000);
  EXPECT_EQ(value.Kind(), 'n');
  EXPECT_EQ(value.Word(0), 0u);
  EXPECT_EQ(value.Word(1), uint32_t(-0x33000000));
  EXPECT_EQ(value.RefKey(), uint32_t(-0x33000000));
  value.InitRef(0x7FFFFFFF);
  EXPECT_EQ(value.Word(0), 0x3FFFFFFFu);
  EXPECT_EQ(value.Word(1), 0u);
  EXPECT_EQ(value.RefKey(), 0u);
  // With word 0 set, RefKey does not return word 1 itself: it gives 0 while word 1 is 0 and
  // 0x80000000 once word 1 is 5.
  value.SetWord(1, 5);
  EXPECT_EQ(value.RefKey(), 0x80000000u);
  EXPECT_EQ(Int(5).RefKey(), 0u);

  const CJValue bytes = Bytes("xyz");
  EXPECT_EQ(bytes.Kind(), 'y');
  EXPECT_EQ(BytesOf(bytes), "xyz");
  EXPECT_EQ(bytes.PayloadLength(), 3);
  EXPECT_EQ(Bytes("").Word(0), 0u);
  EXPECT_EQ(Real(std::nan("")).Kind(), 0);
  EXPECT_EQ(Real(2.5).Kind(), 'l');
  EXPECT_EQ(Real(2.5).Real(), 2.5);
  EXPECT_EQ(Make('u', 12).IdHandle(), 12u);
  EXPECT_EQ(Make('n', 12).IdHandle(), 0u);
}

TEST(CJValueTest, TypedSettersKeepTheKey) {
  CJValue value = Make('s', 4, 4);
  // Each setter below may replace the kind and the data, but this key has to come through all of
  // them.
  value.SetKey(0x91234567);
  // The number needs more than 32 bits, so a setter that wrote one word only would fail here.
  CJValue::FromInt64(value, -(int64_t(1) << 40));
  EXPECT_EQ(value.Kind(), 'i');
  EXPECT_EQ(value.Word64(), -(int64_t(1) << 40));
  EXPECT_EQ(value.Key(), 0x91234567u);

  CJValue::FromBool(value, true);
  EXPECT_EQ(value.Kind(), 'b');
  EXPECT_EQ(value.Word64(), 1);
  EXPECT_TRUE(value.ToBool());
  CJValue::FromBool(value, false);
  EXPECT_FALSE(value.ToBool());
  EXPECT_EQ(value.Key(), 0x91234567u);

  CDateTime moment(0);
  moment.Set(1980, 3, 5, 14, 30, 0, true, false);
  CJValue::FromDateTime(value, moment);
  EXPECT_EQ(value.Kind(), 'd');
  EXPECT_EQ(value.ToDateTime(), moment);
  EXPECT_EQ(value.Key(), 0x91234567u);

  CDateTime::Parts parts;
  parts.year = 44;
  parts.month = 3;
  parts.day = 15;
  parts.hour = 10;
  // Marks the year as before the era, which has to survive the round trip along with year, day and
  // hour.
  parts.ad = false;
  CJValue::FromOleDate(value, parts);
  EXPECT_EQ(value.Kind(), 'd');
  const CDateTime::Parts stored = value.ToDateTime().GetParts();
  EXPECT_EQ(stored.year, 44);
  EXPECT_EQ(stored.day, 15);
  EXPECT_EQ(stored.hour, 10);
  EXPECT_FALSE(stored.ad);
  EXPECT_EQ(value.Key(), 0x91234567u);
}

// The kind turns to 'y' only when bytes are really stored. A null pointer still succeeds, but just
// clears word 0 and leaves kind 's'.
TEST(CJValueTest, SetBytesKeepsTheKindWithoutData) {
  CJValue value = Make('s', 4, 4);
  EXPECT_TRUE(value.SetBytes(nullptr, 3));
  EXPECT_EQ(value.Kind(), 's');
  EXPECT_EQ(value.Word(0), 0u);
  EXPECT_TRUE(value.SetBytes("ab", 2));
  EXPECT_EQ(value.Kind(), 'y');
  EXPECT_EQ(BytesOf(value), "ab");
  // Starts at 9 to show that GetBytes writes 0 to the length even when the kind holds no bytes.
  uint32_t length = 9;
  EXPECT_EQ(Make('i', 1).GetBytes(length), nullptr);
  EXPECT_EQ(length, 0u);
}

TEST(CJValueTest, StoreSizesEntries) {
  ByteArrayPool& pool = ByteArrays();
  StoreLockGuard lock;
  int32_t entry = 0;
  // An entry number of 0 asks for a new entry, and Store writes its number back.
  ASSERT_TRUE(pool.Store(entry, 10));
  ASSERT_NE(entry, 0);
  const uint32_t offset = pool.Entry(entry)->offset;
  std::memcpy(pool.Data().PtrAt(offset), "0123456789", 10);
  // Shrinking from 10 to 4 bytes stays in place; growing to 12 has to move, and carries over just
  // the 4 bytes still in use.
  ASSERT_TRUE(pool.Store(entry, 4));
  EXPECT_EQ(pool.Entry(entry)->offset, offset);
  EXPECT_EQ(pool.Entry(entry)->length, 4u);
  ASSERT_TRUE(pool.Store(entry, 12));
  const uint32_t moved = pool.Entry(entry)->offset;
  EXPECT_NE(moved, offset);
  EXPECT_EQ(std::memcmp(pool.Data().PtrAt(moved), "0123", 4), 0);
  // The old room of 4 bytes went back: a 4-byte room reuses it.
  int32_t other = 0;
  ASSERT_TRUE(pool.Store(other, 4));
  EXPECT_EQ(pool.Entry(other)->offset, offset);
  // Storing length 0 sets the caller's number to 0, so the old number is saved to inspect the
  // entry afterwards.
  const int32_t kept = entry;
  ASSERT_TRUE(pool.Store(entry, 0));
  EXPECT_EQ(entry, 0);
  EXPECT_EQ(pool.Entry(kept)->length, 0u);
  int32_t again = 0;
  ASSERT_TRUE(pool.Store(again, 12));
  // The 12-byte room freed by the zero-length Store is handed out again for an equal length.
  EXPECT_EQ(pool.Entry(again)->offset, moved);
  EXPECT_EQ(pool.Entry(-1), nullptr);
  EXPECT_EQ(pool.Entry(pool.EntryCount()), nullptr);
  EXPECT_TRUE(pool.Check());
}

TEST(CJValueTest, EmptinessByKind) {
  const uint32_t parent = NewNodeHandle();
  const uint32_t bare = NewNodeHandle();
  uint32_t child = 0;
  ValuePool().SetNode(child, 0xCC000000, 0, 'o', parent);
  struct Case {
    CJValue value;
    bool empty;
  };
  // Kinds 0, 'g', 'm' and 'x' count as empty whatever word 0 holds, and text kinds do so when word
  // 0 is zero, even if word 1 is not. Integers, dates and 'n' need both words zero: ('i', 0, 1) is
  // 2^32 and not empty. Objects go by the node's children, so the handles of bare and parent give
  // different answers. The last kinds, such as 'e' and 'z', are not empty even with all words
  // zero.
  const Case cases[] = {
      {Make(0), true},          {Make('g', 5), true},      {Make('m'), true},
      {Make('x', 5), true},     {Make('a'), true},         {Make('a', 1), false},
      {Text(u""), true},        {Text(u"t"), false},       {Make('r', 0, 5), true},
      {Make('w', 0, 1), true},  {Make('y'), true},         {Make('b'), true},
      {Make('b', 1), false},    {Make('i', 0, 1), false},  {Make('c'), true},
      {Make('n', 0, 7), false}, {Make('u'), true},         {Make('d'), true},
      {Make('d', 0, 1), false}, {Real(0.0), true},         {Real(-0.0), true},
      {Real(1.0), false},       {Make('o'), true},         {Make('o', bare), true},
      {Make('o', parent), false}, {Make('v', bare), true}, {Make('e'), false},
      {Make('h'), false},       {Make('k'), false},        {Make('z'), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.IsEmpty(), c.empty) << char(c.value.Kind()) << c.value.Word(0);
  CJValue nan = Make('l');
  nan.SetReal(std::nan(""));
  // NaN is not equal to zero, so it does not count as empty.
  EXPECT_FALSE(nan.IsEmpty());
}

// LessOrEqual and GreaterOrEqual have their own fields because they do not follow from the others
// for each kind: a row can be equal and still answer false to both.
struct Answers {
  bool equals, less, greater, lessOrEqual, greaterOrEqual;
};

void ExpectAnswers(const CJValue& a, const CJValue& b, Answers expected, const char* what) {
  EXPECT_EQ(a.Equals(b), expected.equals) << what;
  EXPECT_EQ(a.Differs(b), !expected.equals) << what;
  EXPECT_EQ(a.Less(b), expected.less) << what;
  EXPECT_EQ(a.Greater(b), expected.greater) << what;
  EXPECT_EQ(a.LessOrEqual(b), expected.lessOrEqual) << what;
  EXPECT_EQ(a.GreaterOrEqual(b), expected.greaterOrEqual) << what;
}

TEST(CJValueTest, ComparisonTable) {
  const Answers equal{true, false, false, true, true};
  const Answers less{false, true, false, true, false};
  const Answers none{false, false, false, false, false};
  const std::u16string longText(30, u'q');
  const double nan = std::nan("");
  CJValue nanValue = Make('l');
  nanValue.SetReal(nan);
  struct Row {
    const char* what;
    CJValue a, b;
    Answers answers;
  };
  // A 'g' value equals an integer with the same word 0 but has no order against it, while integer
  // 1 and real 1.0 answer false throughout. Amounts are signed 64-bit numbers with word 1 on top,
  // so 0x80000000 there makes the first one negative and less than 5. Ids compare unsigned. Byte
  // arrays compare by length before content, which puts "zz" before "aaa".
  const Row rows[] = {
      {"true booleans", Make('b', 1), Make('b', 1), equal},
      {"booleans", Make('b', 0), Make('b', 1), less},
      {"empty markers", Make('m'), Make('m', 3), equal},
      {"nulls", Make(0), Make(0), equal},
      {"removed and 5", Make('g', 5), Int(5), {true, false, false, false, false}},
      {"removed and 6", Make('g', 5), Int(6), none},
      {"short texts", Text(u"abc"), Text(u"abc"), equal},
      {"long texts stored twice", Text(longText), Text(longText), equal},
      {"texts by units", Text(u"B"), Text(u"a"), less},
      {"text prefix", Text(u"ab"), Text(u"abc"), less},
      {"integer and real", Int(1), Real(1.0), none},
      {"reals", Real(1.0), Real(1.0), equal},
      {"NaNs", nanValue, nanValue, none},
      {"negative integers", Int(-5), Int(3), less},
      {"64-bit integers", Int(int64_t(1) << 40), Int((int64_t(1) << 40) + 1), less},
      {"dates", Make('d', 1, 2), Make('d', 1, 2), equal},
      {"amounts", Make('c', 0, 0x80000000), Make('c', 5, 0), less},
      {"references by word 0", Make('n', 1, 9), Make('n', 2, 0), less},
      {"references by word 1", Make('n', 1, 1), Make('n', 1, 2), less},
      {"ids unsigned", Make('u', 5), Make('u', 0x80000000), less},
      {"byte arrays", Bytes("abc"), Bytes("abc"), equal},
      {"byte arrays by length", Bytes("zz"), Bytes("aaa"), less},
      {"byte arrays by bytes", Bytes("aab"), Bytes("aac"), less},
      {"objects", Make('o', 4), Make('o', 4), equal},
      {"different objects", Make('o', 4), Make('o', 5), none},
      {"deleted", Make('x', 4), Make('x', 5), none},
      {"errors", Make('e', 1), Make('e', 2), equal},
      {"kinds differ", Int(5), Make('c', 5), none},
  };
  for (const Row& row : rows) ExpectAnswers(row.a, row.b, row.answers, row.what);

  CJValue first, second;
  // Two addresses can be equal and less at once, since both have handle 3 but their first keys are
  // 1 and 2. GreaterOrEqual is therefore false although Equals is true, and kind 'a' is left out
  // of the random test below.
  first.InitAddress(CJPath{3, 0, {1, 0xC0000000, 0xC0000000, 0xC0000000}});
  second.InitAddress(CJPath{3, 0, {2, 0xC0000000, 0xC0000000, 0xC0000000}});
  EXPECT_TRUE(first.Equals(second));  // by word 0
  EXPECT_TRUE(first.Less(second));    // by the path
  EXPECT_TRUE(first.LessOrEqual(second));
  EXPECT_FALSE(first.GreaterOrEqual(second));
  EXPECT_TRUE(second.GreaterOrEqual(first));
}

TEST(CJValueTest, OrderedKindsAnswerExactlyOneOfLessEqualsGreater) {
  std::mt19937 random(5);
  const uint8_t kinds[] = {'b', 'i', 'c', 'd', 'l', 'n', 'u', 's', 'y'};
  for (int step = 0; step < 10'000; ++step) {
    const uint8_t kind = kinds[random() % std::size(kinds)];
    // Draws from very small ranges so that equal pairs turn up often. Reals run from -1.5 to 1.5
    // in halves, and a third of the plain values get the top bit of word 1, which covers negative
    // numbers.
    auto make = [&] {
      switch (kind) {
        case 'l': return Real(double(int(random() % 7) - 3) / 2);
        case 's': return Text(std::u16string(random() % 3, char16_t(u'a' + random() % 3)) +
                              (random() % 4 == 0 ? std::u16string(25, u'x') : u""));
        case 'y': return Bytes(std::string(random() % 3, char('a' + random() % 3)));
        default: return Make(kind, random() % 3, random() % 3 == 0 ? 0x80000000 : random() % 2);
      }
    };
    // The kind is drawn once per step, so both values share it; mixed kinds may answer false to
    // all three questions.
    const CJValue a = make(), b = make();
    const int held = int(a.Less(b)) + int(a.Equals(b)) + int(a.Greater(b));
    ASSERT_EQ(held, 1) << char(kind);
    ASSERT_EQ(a.LessOrEqual(b), a.Less(b) || a.Equals(b)) << char(kind);
    ASSERT_EQ(a.GreaterOrEqual(b), a.Greater(b) || a.Equals(b)) << char(kind);
    ASSERT_EQ(a.Differs(b), !a.Equals(b));
  }
}

TEST(CJValueTest, SortedValueArraysUseTheTypedOrder) {
  CMMArray<CJValue> array(true);
  for (int64_t number : {5, -3, 9, 0, 7}) array.InsertSorted(Int(number));
  std::vector<int64_t> order;
  for (int32_t i = 0; i < array.Count(); ++i) order.push_back(array.At(i)->Word64());
  EXPECT_EQ(order, (std::vector<int64_t>{-3, 0, 5, 7, 9}));
  bool found = false;
  EXPECT_EQ(array.FindSorted(Int(7), found), 3);
  EXPECT_TRUE(found);
  // For a missing value the result is the insertion point: 6 belongs at index 3, before the 7.
  EXPECT_EQ(array.FindSorted(Int(6), found), 3);
  EXPECT_FALSE(found);
}

TEST(CJValueTest, FindMemberValueSearchesTheKeysMembersFromTheLast) {
  CMMValPool& store = ValuePool();
  StoreLockGuard lock;
  const uint32_t node = NewNodeHandle();
  const uint32_t key = 0xCC000000;
  for (int64_t number : {1, 2, 1}) {
    CJValue value = Int(number);
    value.SetKey(key);
    // The three members share one key, and the two equal ones sit at indexes 0 and 2.
    store.SetMember(*store.GetNode(node), value, true);
  }
  // An equal number under a different key, which the search must not return.
  CJValue other = Int(1);
  other.SetKey(0xCD000000);
  store.SetMember(*store.GetNode(node), other, true);
  CJValue wanted = Int(1);
  wanted.SetKey(key);
  bool found = false;
  EXPECT_EQ(store.FindMemberValue(*store.GetNode(node), wanted, found), 2);
  EXPECT_TRUE(found);
  // Changes only the number, so the search still runs under the same key and fails on the value
  // alone.
  wanted.SetWord64(3);
  store.FindMemberValue(*store.GetNode(node), wanted, found);
  EXPECT_FALSE(found);
}

}  // namespace
