/*
 * Runs expression texts through compile and evaluation and compares the results, and also calls
 * operator handlers and the evaluation context directly. Field names are answered by a
 * FakeProvider that installs itself globally while it lives, so the tests fill its map and never
 * hand it to the evaluator. An owner passed along collects the conditions that #(...) pushes,
 * which shows whether an operand was run at all. One test bypasses the provider: it binds a field
 * to a definition source and reads it from a store node, so it has to set up pools, source and
 * lock in that order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/memory/StoreLock.h"
#include "core/store/FieldDefinitionSource.h"
#include "core/store/MemoryPools.h"
#include "core/store/enS.h"
#include "core/store/stNode.h"
#include "core/text/CodePage1251.h"
#include "core/time/CDateTime.h"
#include "templates/expressions/CExprContext.h"
#include "templates/expressions/CExprOwner.h"
#include "templates/expressions/CExpression.h"
#include "templates/expressions/ExprHandlers.h"
#include "templates/expressions/ExprOperators.h"
#include "templates/expressions/OperatorTable.h"
#include "templates/tables/CFieldDef.h"
#include "templates/tables/CFieldSet.h"
#include "templates/tests/expressions/ExprTestValues.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

using namespace exprtest;

constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();

// Rows of an expression text and the text a template writes of its value.
void ExpectTexts(const std::vector<ValueRow>& rows) {
  for (const ValueRow& row : rows) {
    // The row text is traced in code page 1251 so that a failure inside the loop names its row.
    SCOPED_TRACE(ToCp1251(row.text));
    EXPECT_EQ(EvaluateText(row.text), row.expected);
  }
}

// Rows give calendar parts while a 'd' value holds the packed form, so the parts go through
// CDateTime and GetRaw. Seconds are fixed at 0.
CJValue DateOf(int year, int month, int day, int hour, int minute) {
  CDateTime date(0);
  date.Set(year, month, day, hour, minute, 0, true, false);
  return Date(date.GetRaw());
}

TEST(ExprEvaluatorTest, TextsByKindAndFormatWords) {
  // Constructing the provider installs it and its destructor uninstalls it, so it must stay in
  // scope for as long as expressions are evaluated.
  FakeProvider provider;
  // Amounts are integers in units of 1/10000, so 12345600 is 1234.56.
  provider.fields[u"C"] = Currency(12345600);
  provider.fields[u"D"] = DateOf(1980, 3, 5, 14, 30);
  provider.fields[u"B"] = Bool(true);
  provider.fields[u"F"] = Bool(false);
  provider.fields[u"R"] = Real(2.5);
  provider.fields[u"N"] = Int(42);
  // The number needs more than 32 bits, so a narrowing step on the way to the text would show.
  provider.fields[u"BIG"] = Int(5000000000);
  provider.fields[u"NEG"] = Int(-7);
  provider.fields[u"T"] = Text(u"Иванов");
  provider.fields[u"E"] = Text(u"");
  // The value helpers make no value of kind 'n', 'o' or 'y', so these kinds are set by hand. The
  // rows expect an empty text from each, as from NOTHING, which the provider does not know.
  CJValue reference = EmptyValue();
  reference.SetKind('n');
  provider.fields[u"REF"] = reference;
  CJValue node = EmptyValue();
  node.SetKind('o');
  provider.fields[u"NODE"] = node;
  CJValue bytes = EmptyValue();
  bytes.SetKind('y');
  provider.fields[u"BYTES"] = bytes;
  // Words after '|' choose the format. A printf-like word gets its conversion letter appended:
  // "%05" becomes "%05d" and turns 42 into 00042, and "%-10" pads the six letters of the name with
  // four blanks. The same step explains the odd rows: "%n" becomes "%ns", which is no known
  // conversion and is written as it stands, "%s%s" leaves a literal s after the one text is used
  // up, and "%%" gives "%s". A word without a percent sign, such as "#" or ".1", leaves the
  // default format in force.
  ExpectTexts({
      {u"C", u"1234.56"},
      {u"C|1", u"1234 руб. 56 коп."},
      {u"C|1|2", u"Одна тысяча двести тридцать четыре рубля 56 копеек"},
      {u"D", u"05.03.1980"},
      {u"D|1", u"5 марта 1980 г."},
      {u"D|2", u"5 марта 1980 г. 14:30"},
      {u"D|3", u"05.03 14:30"},
      {u"B|'да'|'нет'", u"да"},
      {u"F|'да'|'нет'", u"нет"},
      {u"B", u"Yes"},
      {u"F", u"No"},
      {u"R", u"2,500"},
      {u"R|%.1", u"2,5"},
      {u"R|.1", u"2,500"},
      {u"N|%05", u"00042"},
      {u"BIG", u"5000000000"},
      {u"NEG|%+", u"-7"},
      {u"T|%-10", u"Иванов    "},
      {u"T|Имя: %", u"Имя: Иванов"},
      {u"T|#", u"Иванов"},
      {u"T|%n", u"%ns"},
      {u"T|%s%s", u"Ивановs"},
      {u"T|%%", u"%s"},
      {u"E|%-10", u""},
      {u"NOTHING", u""},
      {u"REF", u""},
      {u"NODE", u""},
      {u"BYTES", u""},
  });
  // Width is limited, so an absurd one gives 1000 units rather than a huge allocation.
  EXPECT_EQ(EvaluateText(u"T|%999999999").size(), 1000u);
  EXPECT_FALSE(EvaluateText(u"N|%n").empty());
  EXPECT_FALSE(EvaluateText(u"N|%s").empty());
  EXPECT_FALSE(EvaluateText(u"R|%999999999.999999999").empty());

  // The provider passes this flag to the context during the lookup, and the width in the word is
  // then ignored.
  provider.noTextFormat = 1;
  EXPECT_EQ(EvaluateText(u"T|%-10"), u"Иванов");
}

TEST(ExprEvaluatorTest, BothBooleanWordsAreEvaluated) {
  FakeProvider provider;
  provider.fields[u"B"] = Bool(true);
  CExprOwner owner;
  // B is true, yet both words run: each #(...) pushes its condition, in order, giving {true,
  // false}. Output needs each entry to be true, so the false one turns it off.
  EXPECT_EQ(EvaluateText(u"B|#(TRUE)|#(FALSE)", &owner), u"");
  EXPECT_EQ(owner.Conditions().Entries(), (std::vector<bool>{true, false}));
  EXPECT_FALSE(owner.Conditions().Output());
}

TEST(ExprEvaluatorTest, SubTextThatDoesNotCompileIsEmpty) {
  testsupport::ScriptedPresenter presenter;
  // The unclosed quote makes compilation fail. That is reported through the presenter once, and
  // the caller gets an empty text rather than an error.
  EXPECT_EQ(ExprFormatSubText(nullptr, u"'abc"), u"");
  ASSERT_EQ(presenter.Asked().size(), 1u);
  // A text that compiles adds no report and gives its value.
  EXPECT_EQ(ExprFormatSubText(nullptr, u"'ok'"), u"ok");
}

TEST(ExprOperatorsTest, ArithmeticAndLogicByKind) {
  FakeProvider provider;
  // The two limits are fed in as fields, so overflow happens in the operators and not while a
  // literal is parsed.
  provider.fields[u"LO"] = Int(kMin64);
  provider.fields[u"HI"] = Int(kMax64);
  provider.fields[u"C1"] = Currency(105000);
  provider.fields[u"C2"] = Currency(20000);
  provider.fields[u"C3"] = Currency(10000);
  provider.fields[u"C4"] = Currency(40000);
  // The letter before the colon is the kind of the result, and currency shows its scaled integer.
  // C1 * C2 is 10.5 * 2, so 105000 * 20000 is divided by 10000 to give 210000, and C3 / 3
  // truncates to 3333. Integers wrap at the 64-bit limits and a zero divisor gives 0. A minus
  // before a text toggles its leading '-', XOR compares truth values so that 2 XOR 3 is false, and
  // -2^2 is 4 because the minus is applied before the power.
  ExpectValues({
      {u"7 / 2", u"i:3"},
      {u"7 / 2.0", u"l:3.5"},
      {u"5 / 0", u"i:0"},
      {u"5.0 / 0", u"l:0"},
      {u"LO / -1", u"i:-9223372036854775808"},
      {u"HI + 1", u"i:-9223372036854775808"},
      {u"LO - 1", u"i:9223372036854775807"},
      {u"HI * 2", u"i:-2"},
      {u"C1 * C2", u"c:210000"},
      {u"C3 / 3", u"c:3333"},
      {u"C1 + C2", u"c:125000"},
      {u"'abc' + 'def'", u"s:abcdef"},
      {u"'' + 'x'", u"s:x"},
      {u"'x' + ''", u"s:x"},
      {u"'abc' - 'd'", u"s:abc"},
      {u"1 + '2'", u"i:3"},
      {u"'a' & 1", u"s:a1"},
      {u"2 ^ 10", u"l:1024"},
      {u"-(5)", u"i:-5"},
      {u"-'x'", u"s:-x"},
      {u"-'-x'", u"s:x"},
      {u"NOT 0", u"b:1"},
      {u"NOT TRUE", u"b:0"},
      {u"7 MOD 3", u"i:1"},
      {u"-7 MOD 3", u"i:-1"},
      {u"7.5 MOD 2", u"l:1.5"},
      {u"5 MOD 0", u"i:0"},
      {u"C1 MOD C4", u"c:25000"},
      {u"LO MOD -1", u"i:0"},
      {u"TRUE XOR FALSE", u"b:1"},
      {u"1 XOR 1", u"b:0"},
      {u"TRUE XOR 0", u"b:1"},
      {u"2 XOR 3", u"b:0"},
      {u"'Иванов' < 'петров'", u"b:1"},
      {u"'abc' = 'ABC'", u"b:1"},
      {u"'ab' < 'abc'", u"b:1"},
      {u"'b' >= 'a'", u"b:1"},
      {u"'a' >= 'b'", u"b:0"},
      {u"'a' != 'A'", u"b:0"},
      {u"TRUE = 5", u"b:1"},
      {u"1.5 < 2", u"b:1"},
      {u"2 <= 2", u"b:1"},
      {u"3 > 2.5", u"b:1"},
      {u"1 + 2 * 3", u"i:7"},
      {u"-2^2", u"l:4"},
  });
}

TEST(ExprOperatorsTest, AndOrTakeTheirLeftOperandOff) {
  CExpression none;
  CExprContext context(none, 1, 0, 0, nullptr, {}, 0, -1);
  const stExprToken token;
  // Int(1) lies below the left operand to show that a handler takes off one entry and no more. Top
  // is the index of the last entry, so 0 means one value remains.
  context.Push(Int(1));
  context.Push(Text(u"left"));
  // False decides an AND and true decides an OR, so the expected results hold whatever truth the
  // text "left" has.
  CJValue current = Bool(false);
  ExprAndHandler(current, context, token);
  EXPECT_EQ(Show(current), u"b:0");
  EXPECT_EQ(context.Top(), 0);
  context.Push(Text(u"left"));
  current = Bool(true);
  ExprOrHandler(current, context, token);
  EXPECT_EQ(Show(current), u"b:1");
  EXPECT_EQ(context.Top(), 0);
  EXPECT_EQ(Show(context.Pop()), u"i:1");
  EXPECT_EQ(Show(context.Pop()), u"null");  // an empty stack gives the empty value
}

TEST(ExprOperatorsTest, CompareValuesOrdersByTheRussianCollation) {
  std::vector<CJValue> values;
  for (std::u16string_view text :
       {u"ёлка", u"яма", u"Abd", u"9", u"Еда", u"abc", u"Ёж", u"10", u"ель"}) {
    values.push_back(Text(text));
  }
  // Texts compare without regard to case and character by character, so "10" comes before "9" and
  // "abc" before "Abd". The letter ё sorts as a letter of its own after е: "ель" precedes "Ёж"
  // although ж comes before л.
  std::stable_sort(values.begin(), values.end(), [](const CJValue& a, const CJValue& b) {
    return CompareValues(a, b) < 0;
  });
  std::vector<std::u16string> sorted;
  for (const CJValue& value : values) sorted.push_back(ExprTextOf(value));
  EXPECT_EQ(sorted, (std::vector<std::u16string>{u"10", u"9", u"abc", u"Abd", u"Еда", u"ель",
                                                 u"Ёж", u"ёлка", u"яма"}));
  const CJValue nan = Real(std::nan(""));
  // The kind and number are written directly because the SetReal helper would replace the NaN.
  // Compared in either order, a raw NaN gives 1.
  CJValue rawNan = EmptyValue();
  rawNan.SetKind('l');
  rawNan.SetReal(std::nan(""));
  EXPECT_EQ(CompareValues(rawNan, Real(1)), 1);
  EXPECT_EQ(CompareValues(Real(1), rawNan), 1);
  EXPECT_EQ(CompareValues(nan, Real(0)), 0);  // the setter stores a NaN as 0
  EXPECT_EQ(CompareValues(Text(u""), Text(u"a")), -1);
  EXPECT_EQ(CompareValues(Text(u"a"), Text(u"")), 1);
  EXPECT_EQ(CompareValues(Int(2), Real(2.5)), -1);
  EXPECT_EQ(CompareValues(EmptyValue(), EmptyValue()), 0);
  // The common kind decides how mixed operands are converted before they are compared or combined:
  // a number or boolean wins over a text, which is why 1 + '2' is 3 and TRUE = 5 holds.
  EXPECT_EQ(CommonValueKind('i', 's'), 'i');
  EXPECT_EQ(CommonValueKind('s', 'b'), 'b');
  EXPECT_EQ(CommonValueKind(0, 's'), 's');
  EXPECT_EQ(CommonValueKind('m', 'y'), 'y');
  EXPECT_EQ(CommonValueKind('y', 'm'), 'y');
}

TEST(ExprEvaluatorTest, ShortCutLeavesTheRightOperandUnrun) {
  CExprOwner owner;
  // #(...) leaves an entry in the owner's conditions when it runs, so an empty list proves that
  // the right operand was skipped.
  EXPECT_EQ(Show(Evaluate(u"FALSE AND #(TRUE)", &owner)), u"b:0");
  EXPECT_EQ(Show(Evaluate(u"TRUE OR #(TRUE)", &owner)), u"b:1");
  EXPECT_TRUE(owner.Conditions().Entries().empty());
  // The left side does not settle this AND, so the right operand runs and pushes its false.
  Evaluate(u"TRUE AND #(FALSE)", &owner);
  EXPECT_EQ(owner.Conditions().Entries(), std::vector<bool>{false});
  ExpectValues({
      {u"1 = 1 AND 2 = 2", u"b:1"},
      {u"1 = 2 OR 'a' = 'A'", u"b:1"},
      {u"1 = 2 OR 2 = 3", u"b:0"},
      {u"(1 = 1 AND 2 = 2) AND 3 = 4", u"b:0"},
      {u"1 + 1 = 2 AND (FALSE OR 'x' < 'y')", u"b:1"},
  });
}

TEST(ExprEvaluatorTest, LongChainsKeepTheirValue) {
  FakeProvider provider;
  // The chain has 10002 operands, which would expose recursion per operand or a skip distance too
  // small for the jump. A false F has to carry through 10001 later operands.
  std::u16string chain = u"F AND ";
  for (int i = 0; i < 10000; ++i) chain += u"A AND ";
  chain += u"L";
  CExpression expression;
  ASSERT_TRUE(CExpression::Compile(chain, expression));
  struct Row {
    bool first, middle, last, expected;
  };
  // The expression is compiled once and evaluated for each row, so the fields must be read afresh
  // each time and nothing may linger from the row before.
  for (const Row& row : {Row{true, true, true, true}, Row{true, true, false, false},
                         Row{false, true, true, false}, Row{true, false, true, false}}) {
    provider.fields[u"F"] = Bool(row.first);
    provider.fields[u"A"] = Bool(row.middle);
    provider.fields[u"L"] = Bool(row.last);
    CJValue result = EmptyValue();
    EXPECT_EQ(Show(expression.Evaluate(result)), row.expected ? u"b:1" : u"b:0");
  }
}

TEST(ExprEvaluatorTest, CallerArgumentsReachTheProviderAndItsFlagsTheExpression) {
  FakeProvider provider;
  provider.fields[u"X"] = Int(5);
  provider.raw = 1;
  provider.noTextFormat = 1;
  provider.coloured = 1;
  provider.colour = 6;
  CExpression expression;
  ASSERT_TRUE(CExpression::Compile(u"X + 1", expression));
  // The address of the node is all that is compared here, so an empty one will do.
  stNode node{};
  CJValue result = EmptyValue();
  // The arguments 7, 11, 13 and the node reach the provider through the context. The flags that
  // the provider sets there come back to the expression afterwards, noTextFormat as
  // secondOutputFlag.
  expression.Evaluate(result, 7, 11, 13, &node);
  EXPECT_EQ(Show(result), u"i:6");
  EXPECT_EQ(provider.lastFlag, 7);
  EXPECT_EQ(provider.lastWord1, 11u);
  EXPECT_EQ(provider.lastWord2, 13u);
  EXPECT_EQ(provider.lastNode, &node);
  EXPECT_EQ(expression.rawOutput, 1);
  EXPECT_EQ(expression.secondOutputFlag, 1);
  EXPECT_EQ(expression.coloured, 1u);
  EXPECT_EQ(expression.foregroundColour, 6u);

  CExpression sub;
  ASSERT_TRUE(CExpression::Compile(u"X", sub));
  // A sub-expression runs on the stack of its caller. The 99 already there must be neither used as
  // an operand nor removed, so the result is 5 and Top stays 0.
  CExprContext context(expression, 1, 0, 0, nullptr, {}, 0, -1);
  context.Push(Int(99));
  sub.EvaluateInContext(result, context);
  EXPECT_EQ(Show(result), u"i:5");
  EXPECT_EQ(context.Top(), 0);  // the stack as it was
  EXPECT_EQ(sub.rawOutput, 1);
  // Of the flags the provider sets, the raw one reaches the sub-expression itself, while the
  // text-format and colour flags do not.
  EXPECT_EQ(sub.secondOutputFlag, 0);
  EXPECT_EQ(sub.coloured, 0u);
}

// Definitions of the fields AGE (stored) and SUM (computed as 42).
class TestFieldSource : public FieldDefinitionSource {
 public:
  bool FindDefinition(uint32_t key, FieldDefinitionInfo& info) const override {
    // Kind 'i' marks AGE as stored in the node, and 'q' sends SUM to EvaluateComputed. Any other
    // key is reported as undefined.
    if (enS::Equal(key, enS::FromText(u"AGE"))) info = {'i', 0, 0};
    else if (enS::Equal(key, enS::FromText(u"SUM"))) info = {'q', 0, 0};
    else return false;
    return true;
  }
  void EvaluateComputed(uint32_t, uint32_t, CJValue& result) const override { result = Int(42); }
  // Gives the empty value, so neither expected result can have come from this route.
  void EvaluateSource(uint32_t, int32_t, uint32_t, CJValue& result) const override {
    result = EmptyValue();
  }
};

TEST(ExprEvaluatorTest, BoundFieldIsReadFromTheNodeWithoutTokens) {
  ResetMemoryPools();
  // The global field set installs its own source when it is made: it is made first.
  GlobalFieldSet();
  TestFieldSource source;
  // The source is global, so the previous one is kept for the end of the test.
  const FieldDefinitionSource* previous = SetFieldDefinitionSource(&source);
  FakeProvider provider;
  StoreLockGuard lock;
  CJValue record = EmptyValue();
  record.SetKind('o');
  // Only AGE is written to the record. SUM has no member there, so its 42 must come from
  // EvaluateComputed.
  ASSERT_TRUE(record.SetInt(30, enS::FromText(u"AGE")));
  // The first word of the 'o' value is the handle by which the pool finds its node.
  const stNode* node = ValuePool().GetNode(record.Word(0));
  ASSERT_NE(node, nullptr);

  // A field of no table.
  static const CFieldDef definition;
  for (std::u16string_view name : {u"AGE", u"SUM"}) {
    stFieldRef ref;
    ref.kind = 0;
    ref.boundField = &definition;
    ref.key = enS::FromText(name);
    CExpression expression;
    // The token is built by hand because a compiled name would not carry boundField. A single
    // bound operand makes DirectField available, and evaluation can then read the field straight
    // from the node.
    expression.AppendToken(exprid::kOperand, ExprTokenFromFieldRef(ref));
    ASSERT_NE(expression.DirectField(), nullptr);
    CJValue result = EmptyValue();
    expression.Evaluate(result, 1, 0, 0, node);
    EXPECT_EQ(Show(result), name == u"AGE" ? u"i:30" : u"i:42");
    // Without a node, items or a table the field has no value.
    EXPECT_EQ(Show(expression.Evaluate(result)), u"null");
    EXPECT_EQ(expression.ToText(), name);
  }
  // The provider was installed throughout, so zero calls prove that bound fields do not go through
  // it.
  EXPECT_EQ(provider.calls, 0);
  // source is a local, so the global pointer must not outlast this test.
  SetFieldDefinitionSource(previous);
}

TEST(ExprEvaluatorTest, ReferencesWithoutProviderGiveTheirCachedValue) {
  CExpression expression;
  ASSERT_TRUE(CExpression::Compile(u"X", expression));
  // No provider is made in this test, so the reference falls back on the value stored in its
  // token. X is the whole expression and therefore token 0.
  expression.Tokens()[0].fieldRef->cachedValue = Int(3);
  CJValue result = EmptyValue();
  EXPECT_EQ(Show(expression.Evaluate(result)), u"i:3");
}

TEST(ExprContextTest, StackGrowsInSteps) {
  CExpression none;
  CExprContext context(none, 1, 0, 0, nullptr, {}, 0, -1);
  EXPECT_EQ(context.Capacity(), 50);
  for (int i = 0; i < 120; ++i) context.Push(Int(i));
  // Capacity grows by 50 at a time: 120 values do not fit in 100, so it ends at 150.
  EXPECT_EQ(context.Capacity(), 150);
  EXPECT_EQ(Show(context.Pop()), u"i:119");
  // The argument is the index of the entry that stays on top, not a count, so the next Pop gives
  // the value pushed as number 9.
  context.CutTo(9);
  EXPECT_EQ(Show(context.Pop()), u"i:9");
}

}  // namespace
