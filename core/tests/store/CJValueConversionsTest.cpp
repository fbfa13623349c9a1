#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "core/memory/StoreLock.h"
#include "core/store/CJPath.h"
#include "core/store/CJValue.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeIds.h"
#include "core/store/RecordShortName.h"
#include "core/store/StoreUtilities.h"
#include "core/store/enS.h"
#include "core/tests/DateTestSupport.h"
#include "core/tests/ValueTestSupport.h"
#include "core/text/Currency.h"

namespace {

using valuetest::Int;
using valuetest::Make;
using valuetest::Text;

CJValue Bool(bool flag) { return Make('b', flag ? 1 : 0); }

CJValue Real(double number) {
  CJValue value = Make('l');
  value.SetReal(number);
  return value;
}

CJValue Amount(int64_t amount) {
  CJValue value;
  value.InitCurrency(amount);
  return value;
}

CJValue Date(const CDateTime& date) {
  CJValue value = Make('d');
  value.SetWord64(date.GetRaw());
  return value;
}

CJValue Changed(CJValue value, uint8_t kind) {
  EXPECT_TRUE(value.ChangeType(kind));
  return value;
}

class CJValueConversionsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMemoryPools(); }
};

TEST_F(CJValueConversionsTest, TruthOfEachKind) {
  struct Case {
    CJValue value;
    bool truth;
  } cases[] = {
      {Text(u"Да"), true},
      {Text(u"да"), true},
      {Text(u"yes"), true},
      {Text(u"Yes"), true},
      {Text(u"true"), true},
      {Text(u"True"), true},
      {Text(u"TRUE"), false},
      {Text(u" true"), false},
      {Text(u""), false},
      {Text(u"true", 'f'), false},
      {Text(u"true", 'r'), false},
      {Int(2), true},
      {Int(0), false},
      {Int(int64_t(1) << 32), true},
      {Real(0.0), false},
      {Real(-0.5), true},
      {Real(std::nan("")), true},
      {Amount(1), true},
      {Date(datetest::Make(2000, 1, 1)), true},
      {Make('d'), false},
      {Make('u', 5), false},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(cases[i].value.ToBool(), cases[i].truth) << i;
}

TEST_F(CJValueConversionsTest, TruthWordsAreInternedOnceAlsoWhenTwoThreadsStartTogether) {
  const CJValue yes = Text(u"Да");
  const CJValue no = Text(u"нет");
  std::vector<int> answers(2, -1);
  std::thread first([&] { answers[0] = yes.ToBool() && !no.ToBool(); });
  std::thread second([&] { answers[1] = yes.ToBool() && !no.ToBool(); });
  first.join();
  second.join();
  EXPECT_EQ(answers, (std::vector<int>{1, 1}));
  // Interned once: later readings add nothing to the pool.
  const int32_t units = StringPool().UnitCount();
  EXPECT_TRUE(yes.ToBool());
  EXPECT_FALSE(no.ToBool());
  EXPECT_EQ(StringPool().UnitCount(), units);
  // After a reset of the pools the words are interned again.
  ResetMemoryPools();
  EXPECT_TRUE(Text(u"True").ToBool());
  EXPECT_FALSE(Text(u"Нет").ToBool());
}

TEST_F(CJValueConversionsTest, IntegerAndRealReadings) {
  EXPECT_EQ(Amount(12345).ToInt(), 1);
  EXPECT_EQ(Amount(-12345).ToInt(), -1);
  EXPECT_EQ(Real(-2.7).ToInt(), -2);
  EXPECT_EQ(Text(u"12.9").ToInt(), 12);
  EXPECT_EQ(Text(u"-7abc").ToInt(), -7);
  EXPECT_EQ(Text(u"abc").ToInt(), 0);
  EXPECT_EQ(Int(int64_t(1) << 32 | 5).ToInt(), 5);
  EXPECT_EQ(Real(1e20).ToInt(), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(Real(std::nan("")).ToInt(), 0);
  EXPECT_EQ(Make('u', 9).ToInt(), 0);

  EXPECT_EQ(Text(u"2,5").ToDouble(), 2.0);
  EXPECT_EQ(Text(u"2.5").ToDouble(), 2.5);
  EXPECT_DOUBLE_EQ(Amount(12345).ToDouble(), 1.2345);
  EXPECT_EQ(Int(int64_t(1) << 40).ToDouble(), 1099511627776.0);
  EXPECT_EQ(Bool(true).ToDouble(), 1.0);
  EXPECT_EQ(Make('x').ToDouble(), 0.0);
}

TEST_F(CJValueConversionsTest, CurrencyReadings) {
  struct Case {
    std::u16string text;
    int64_t whole, hundredths, amount;
  } cases[] = {
      {u"12.5", 12, 50, 125000},
      {u"12,50", 12, 50, 125000},
      {u"12,5", 12, 5, 120500},
      {u"7 руб. 3 коп.", 7, 3, 70300},
      {u"-12.5", -12, -50, -125000},
      {u"-0.5", 0, -50, -5000},
      {u"-12,50", -12, -50, -125000},
      {u"300000", 300000, 0, 3'000'000'000},
      {u"", 0, 0, 0},
      {u"руб.", 0, 0, 0},
  };
  for (const Case& c : cases) {
    int64_t whole = -1, hundredths = -1;
    ParseCurrencyText(c.text, whole, hundredths);
    EXPECT_EQ(whole, c.whole) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(hundredths, c.hundredths) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(Text(c.text).ToCurrency(), c.amount);
  }
  EXPECT_EQ(Int(3).ToCurrency(), 30000);
  EXPECT_EQ(Amount(-7).ToCurrency(), -7);
  EXPECT_EQ(Real(1.23456).ToCurrency(), 12345);
  EXPECT_EQ(Real(1e300).ToCurrency(), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(Real(-1e300).ToCurrency(), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(Int(std::numeric_limits<int64_t>::max()).ToCurrency(),
            std::numeric_limits<int64_t>::max());
}

TEST_F(CJValueConversionsTest, DateReadings) {
  const CDateTime moment = datetest::Make(2000, 2, 1, 10, 30);
  EXPECT_EQ(Date(moment).ToDateTime(), moment);
  EXPECT_EQ(Int(moment.GetRaw()).ToDateTime(), moment);
  EXPECT_EQ(Real(36557.4375).ToDateTime(), DateTimeFromDays(36557.4375));
  EXPECT_EQ(Real(36557.4375).ToDateTime(), moment);
  CDateTime parsed(0);
  parsed.ParseText(u"01.02.2000 10:30");
  EXPECT_EQ(Text(u"01.02.2000 10:30").ToDateTime(), parsed);
  EXPECT_EQ(Text(u"01.02.2000 10:30").ToDateTime(), moment);
  EXPECT_EQ(Amount(5).ToDateTime(), CDateTime(0));
}

TEST_F(CJValueConversionsTest, TextFormOfEachKind) {
  const uint32_t node = NewNodeHandle();
  std::u16string idText;
  IdText(node, idText, false);
  ASSERT_EQ(idText.size(), 32u);
  const auto packed = static_cast<int32_t>(enS::FromText(u"ABC"));
  CJValue refToKey;
  refToKey.InitRef(packed);
  struct Case {
    CJValue value;
    std::u16string text;
  } cases[] = {
      {Amount(12345600), u"1234 руб. 56 коп."},
      {Amount(-124500), u"-12 руб. 45 коп."},
      {Amount(0), u"0 руб. 00 коп."},
      {Date(datetest::Make(2000, 2, 1, 10, 30)), u"01.02.2000, 10:30:00"},
      {Date(datetest::Make(2000, 2, 1)), u"01.02.2000"},
      {Int(int64_t(1) << 40), u"1099511627776"},
      {Int(-5), u"-5"},
      {Real(2.5), u"2,500000"},
      {Bool(true), u"true"},
      {Bool(false), u"false"},
      {Make('n', 7), u""},
      {Make('n'), u""},
      {refToKey, u"ABC"},
      {Make('u', node), idText},
      {Make('a', node), u""},
      {Text(u"abc"), u"abc"},
      {Text(u"файл", 'f'), u"файл"},
      {Text(u"метка", 'r'), u"метка"},
      {Make('s'), u""},
      {Make('o', node), u""},
      {Make('e'), u""},
      {Make(0), u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.GetText(), c.text) << char(c.value.Kind());
  }
  CJValue include = Text(u"дочерний.txt");
  include.SetKind('w');
  EXPECT_EQ(include.GetText(), u"дочерний.txt");
}

TEST_F(CJValueConversionsTest, AddressTextIsTheRecordShortName) {
  const RecordShortNameHook previous = SetRecordShortNameHook(
      [](uint32_t handle) { return u"Иванов " + std::u16string(1, char16_t(u'0' + handle)); });
  EXPECT_EQ(Make('a', 3).GetText(), u"Иванов 3");
  CJValue id = Make('u', 4);
  ASSERT_TRUE(id.ChangeType('s'));
  EXPECT_EQ(id.GetText(), u"Иванов 4");
  SetRecordShortNameHook(previous);
  EXPECT_EQ(Make('a', 3).GetText(), u"");
}

TEST_F(CJValueConversionsTest, SetStringKeepsTextKindsAndTurnsOthersIntoText) {
  CJValue label = Text(u"old", 'r');
  label.SetString(u"new text", 3);
  EXPECT_EQ(label.Kind(), 'r');
  EXPECT_EQ(label.GetText(), u"new");
  CJValue number = Int(int64_t(7) << 32 | 1);
  number.SetString(u"seven", -1);
  EXPECT_EQ(number.Kind(), 's');
  EXPECT_EQ(number.Word(1), 0u);
  EXPECT_EQ(number.GetText(), u"seven");
  number.SetString(u"", -1);
  EXPECT_EQ(number.Word(0), 0u);

  CJValue bytes = EmptyValue();
  const uint8_t data[] = {1, 2, 3};
  bytes.InitBytes(data, 3);
  const uint32_t word1 = bytes.Word(1);
  bytes.SetString(nullptr, 0);
  EXPECT_EQ(bytes.Kind(), 'y');
  EXPECT_EQ(bytes.Word(0), 0u);
  EXPECT_EQ(bytes.Word(1), word1);
  CJValue date = Date(datetest::Make(2000, 1, 1));
  date.SetString(nullptr, 0);
  EXPECT_EQ(date.Kind(), 'd');
  EXPECT_EQ(date.Word64(), 0);
}

TEST_F(CJValueConversionsTest, AssignTextConvertsFirstAndLeavesDeletedValues) {
  CJValue deleted = Make('x', 5);
  deleted.AssignText(u"abc");
  EXPECT_EQ(deleted.Kind(), 'x');
  EXPECT_EQ(deleted.Word(0), 5u);
  deleted.AssignTextZ(u"abc");
  EXPECT_EQ(deleted.Word(0), 5u);

  CJValue number = Int(42);
  number.AssignText(u"сорок два");
  EXPECT_EQ(number.Kind(), 's');
  EXPECT_EQ(number.GetText(), u"сорок два");
  CJValue file = Text(u"a", 'f');
  file.AssignText(u"");
  EXPECT_EQ(file.Kind(), 'f');
  EXPECT_EQ(file.Word(0), 0u);
  CJValue other = Real(1.5);
  EXPECT_EQ(other.AssignTextZ(u"z").GetText(), u"z");
  EXPECT_EQ(other.Kind(), 's');
}

TEST_F(CJValueConversionsTest, ParseTextReadsAsTheCurrentKind) {
  CJValue value = Int(0);
  value.ParseText(u"12.9");
  EXPECT_EQ(value.Word64(), 12);
  value = Real(0);
  value.ParseText(u"2.5");
  EXPECT_EQ(value.Real(), 2.5);
  value.ParseText(u"3");
  EXPECT_EQ(value.Real(), 3.0);
  value = Bool(false);
  value.ParseText(u"TRUE");
  EXPECT_TRUE(value.ToBool());
  value.ParseText(u"yes");
  EXPECT_FALSE(value.ToBool());
  value = Date(CDateTime(0));
  value.ParseText(u"01.02.2000");
  EXPECT_EQ(value.ToDateTime(), datetest::Make(2000, 2, 1));
  value = Amount(0);
  value.ParseText(u"7 руб. 3 коп.");
  EXPECT_EQ(value.Word64(), 70300);
  value = Text(u"", 'r');
  value.ParseText(u"label");
  EXPECT_EQ(value.Kind(), 'r');
  EXPECT_EQ(value.GetText(), u"label");
  value = Make('a');
  value.ParseText(u"ONE.TWO");
  CJPath path;
  ASSERT_TRUE(path.FromValue(value));
  EXPECT_EQ(path.ToText(), u"ONE.TWO");

  const uint32_t node = NewNodeHandle();
  std::u16string idText;
  IdText(node, idText, false);
  for (uint8_t kind : {'n', 'u'}) {
    value = Make(kind);
    value.ParseText(idText);
    EXPECT_EQ(value.Word(0), node);
  }
  value = Make('y', 3, 4);
  value.ParseText(u"12");
  EXPECT_EQ(value.Word(0), 3u);
  EXPECT_EQ(value.Word(1), 4u);
}

TEST_F(CJValueConversionsTest, ChangeTypeBetweenScalarKinds) {
  struct Case {
    const char* name;
    CJValue from;
    uint8_t to;
    int64_t words;  // words 0 and 1 of the result
  } cases[] = {
      {"real 2.5 to integer", Real(2.5), 'i', 3},
      {"real -2.5 to integer", Real(-2.5), 'i', -3},
      {"real 1e20 to integer", Real(1e20), 'i', 2147483647},
      {"real -1e20 to integer", Real(-1e20), 'i', -2147483648LL},
      {"NaN to integer", Real(std::nan("")), 'i', 0},
      {"real to currency", Real(1.23456), 'c', 12300},
      {"real 1e300 to currency", Real(1e300), 'c', std::numeric_limits<int64_t>::max() - 7},
      {"text 12.5 to currency", Text(u"12.5"), 'c', 125000},
      {"text 12 to currency", Text(u"12"), 'c', 120000},
      {"text -12.5 to currency", Text(u"-12.5"), 'c', -125000},
      {"text -0.5 to currency", Text(u"-0.5"), 'c', -5000},
      {"text 12,5 to currency", Text(u"12,5"), 'c', 120000},
      {"text 0.125 to currency", Text(u"0.125"), 'c', 1300},
      {"integer to currency", Int(7), 'c', 70000},
      {"date to currency", Date(datetest::Make(2000, 1, 1)), 'c', 0},
      {"currency to integer", Amount(1000000), 'i', 100},
      {"currency 1.5 to integer", Amount(15000), 'i', 2},
      {"currency -1.5 to integer", Amount(-15000), 'i', -2},
      {"date to integer", Date(CDateTime(int64_t(0xFFFFFFFF00000000) | 0x80000001)), 'i',
       int64_t(int32_t(0x80000001))},
      {"boolean to integer", Bool(true), 'i', 1},
      {"text to integer", Text(u"-42"), 'i', -42},
      {"empty text to integer", Text(u""), 'i', 0},
      {"long text to integer", Text(u"99999999999"), 'i', 2147483647},
      {"text FALSE to boolean", Text(u"FALSE"), 'b', 0},
      {"text false with blanks to boolean", Text(u" false "), 'b', 0},
      {"empty text to boolean", Text(u""), 'b', 1},
      {"text 0 to boolean", Text(u"0"), 'b', 1},
      {"integer to boolean", Int(int64_t(1) << 33), 'b', 1},
      {"zero real to boolean", Real(0.0), 'b', 0},
      {"currency to boolean", Amount(-1), 'b', 1},
      {"integer to date", Int(12345), 'd', 12345},
      {"currency to date", Amount(12345), 'd', 0},
  };
  for (const Case& c : cases) {
    CJValue value = c.from;
    ASSERT_TRUE(value.ChangeType(c.to)) << c.name;
    EXPECT_EQ(value.Kind(), c.to) << c.name;
    EXPECT_EQ(value.Word64(), c.words) << c.name;
  }
}

TEST_F(CJValueConversionsTest, ChangeTypeToReals) {
  EXPECT_EQ(Changed(Amount(1000000), 'l').Real(), 100.0);
  EXPECT_EQ(Changed(Amount(12345), 'l').Real(), 1.23);
  EXPECT_EQ(Changed(Amount(-5000), 'l').Real(), -0.5);
  EXPECT_EQ(Changed(Text(u"2,5"), 'l').Real(), 2.5);
  EXPECT_EQ(Changed(Text(u""), 'l').Real(), 0.0);
  EXPECT_EQ(Changed(Int(-3), 'l').Real(), -3.0);
  // A date gives its day count since 1899-12-30 and comes back the same.
  const CDateTime moment = datetest::Make(2000, 2, 1, 10, 30);
  const CJValue days = Changed(Date(moment), 'l');
  EXPECT_DOUBLE_EQ(days.Real(), 36557.4375);
  EXPECT_EQ(Changed(days, 'd').ToDateTime(), moment);
  CDateTime early(0);
  early.Set(44, 3, 15, 0, 0, 0, false, false);
  EXPECT_EQ(Changed(Changed(Date(early), 'l'), 'd').ToDateTime(), early);
  EXPECT_EQ(Changed(Text(u"01.02.2000"), 'd').ToDateTime(), datetest::Make(2000, 2, 1));
}

TEST_F(CJValueConversionsTest, ChangeTypeToTexts) {
  struct Case {
    const char* name;
    CJValue from;
    uint8_t to;
    uint8_t kind;
    std::u16string text;
  } cases[] = {
      {"integer above 32 bits", Int((int64_t(1) << 32) + 5), 's', 's', u"4294967301"},
      {"real", Real(2.5), 's', 's', u"2,500000"},
      {"currency", Amount(12345600), 's', 's', u"1234 руб. 56 коп."},
      {"date", Date(datetest::Make(2000, 2, 1, 10, 30)), 's', 's', u"01.02.2000"},
      {"boolean", Bool(true), 's', 's', u"true"},
      {"false", Bool(false), 's', 's', u"false"},
      {"text to label", Text(u"abc"), 'r', 'r', u"abc"},
      {"label to text", Text(u"abc", 'r'), 's', 's', u"abc"},
      {"text to file name", Text(u"a.txt"), 'f', 'f', u"a.txt"},
      {"file name to text", Text(u"a.txt", 'f'), 's', 's', u"a.txt"},
      {"integer to label", Int(7), 'r', 'r', u"7"},
      {"integer to file name", Int(7), 'f', 'f', u"7"},
      {"text to reference", Text(u"abc"), 'n', 's', u""},
      {"reference to text", Make('n', 3), 's', 's', u""},
      {"id to address", Make('u', 3), 'a', 's', u""},
      {"integer to reference", Int(7), 'u', 's', u"7"},
  };
  for (const Case& c : cases) {
    CJValue value = c.from;
    ASSERT_TRUE(value.ChangeType(c.to)) << c.name;
    EXPECT_EQ(value.Kind(), c.kind) << c.name;
    EXPECT_EQ(value.GetText(), c.text) << c.name;
  }
}

TEST_F(CJValueConversionsTest, ChangeTypeOfNodeKindsByteArraysAndEmpties) {
  // A null value takes a node kind as it stands.
  CJValue null = Make(0);
  ASSERT_TRUE(null.ChangeType('o'));
  EXPECT_EQ(null.Kind(), 'o');
  // Between node kinds the node changes in the store and the value keeps its letter.
  CJValue object = Make('o');
  object.SetInt(1, enS::FromText(u"A"));
  const uint32_t node = object.Word(0);
  ASSERT_NE(node, 0u);
  ASSERT_TRUE(object.ChangeType('v'));
  EXPECT_EQ(object.Kind(), 'o');
  EXPECT_EQ(ValuePool().GetNode(node)->value.Kind(), 'v');
  // To a scalar kind the words are cleared.
  object.SetWord(1, 9);
  ASSERT_TRUE(object.ChangeType('i'));
  EXPECT_EQ(object.Kind(), 'i');
  EXPECT_EQ(object.Word64(), 0);

  CJValue bytes = EmptyValue();
  const uint8_t data[] = {1, 2};
  bytes.InitBytes(data, 2);
  ASSERT_TRUE(bytes.ChangeType('s'));
  EXPECT_EQ(bytes.Kind(), 's');
  EXPECT_EQ(bytes.Word(0), 0u);
  CJValue mark = Make('m', 4, 5);
  ASSERT_TRUE(mark.ChangeType('i'));
  EXPECT_EQ(mark.Word64(), 0);
  CJValue amount = Amount(5);
  ASSERT_TRUE(amount.ChangeType('e'));
  EXPECT_EQ(amount.Kind(), 'e');
  EXPECT_EQ(amount.Word64(), 0);

  // The same kind and a deleted value refuse.
  CJValue same = Int(5);
  EXPECT_FALSE(same.ChangeType('i'));
  EXPECT_EQ(same.Word64(), 5);
  CJValue deleted = Make('x', 3);
  EXPECT_FALSE(deleted.ChangeType('s'));
  EXPECT_EQ(deleted.Kind(), 'x');
  EXPECT_EQ(deleted.Word(0), 3u);
}

TEST_F(CJValueConversionsTest, NegateByKind) {
  struct TextCase {
    std::u16string text, negated;
  } texts[] = {{u"-5", u"5"}, {u"", u"-"}, {u"abc", u"-abc"}, {u"-", u""}};
  for (const TextCase& c : texts) {
    CJValue value = Text(c.text);
    value.Negate();
    EXPECT_EQ(value.GetText(), c.negated);
  }
  CJValue number = Int(7);
  number.Negate();
  EXPECT_EQ(number.Word64(), -7);
  CJValue smallest = Int(std::numeric_limits<int64_t>::min());
  smallest.Negate();
  EXPECT_EQ(smallest.Word64(), std::numeric_limits<int64_t>::min());
  CJValue real = Real(0.0);
  real.Negate();
  EXPECT_TRUE(std::signbit(real.Real()));
  real = Real(-1.5);
  real.Negate();
  EXPECT_EQ(real.Real(), 1.5);
  CJValue amount = Amount(125000);
  amount.Negate();
  EXPECT_EQ(amount.Word64(), -125000);
  CJValue date = Date(datetest::Make(2000, 1, 1));
  const int64_t raw = date.Word64();
  date.Negate();
  EXPECT_EQ(date.Word64(), -raw);
  CJValue id = Make('u', 3);
  id.Negate();
  EXPECT_EQ(id.Word(0), 3u);
}

}  // namespace
