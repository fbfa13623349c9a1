/*
 * Evaluates template expressions and checks each result in a short form of kind letter and value,
 * such as i:3 or s:abc. Fields and records come from FakeProvider and FakeWalk objects that are
 * never passed to the evaluation: they take effect by existing, so each must stay in scope while
 * its expressions run. Conditions, pictures and change detection also depend on state outside the
 * expression, namely the owner's stack, the output mode and the last value seen, and their tests
 * set that state up directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "core/text/CodePage1251.h"
#include "core/time/CDateTime.h"
#include "platform/Clock.h"
#include "templates/expressions/CExprContext.h"
#include "templates/expressions/CExprOwner.h"
#include "templates/expressions/CExpression.h"
#include "templates/expressions/ExprHandlers.h"
#include "templates/expressions/OperatorTable.h"
#include "templates/expressions/OutputMode.h"
#include "templates/tests/expressions/ExprTestValues.h"

namespace {

using namespace exprtest;

double Degrees(double degrees) { return degrees * std::numbers::pi / 180; }

// Positions differ between functions: MID counts from 0, so MID('abcdef', 2, 3) is cde, while LIST
// counts from 1 and takes 0 as the first item too. A separator inside double quotes does not split
// a list.
TEST(ExprBuiltinsTest, TextFunctions) {
  FakeProvider provider;  // NUL is a field without a value
  // A length of -1 means the whole text. REPLACE goes from left to right and does not search its
  // own output, so 'aaa' gives ba. STRING and SPACE stop at 1048576 characters however many are
  // asked for.
  ExpectValues({
      {u"LEFT('abc', 5)", u"s:abc"},
      {u"LEFT('abc', -1)", u"s:abc"},
      {u"RIGHT('abc', 2)", u"s:bc"},
      {u"MID('abcdef', 2, 3)", u"s:cde"},
      {u"MID('abc', 3, 1)", u"s:"},
      {u"MID('abc', -1, 2)", u"s:abc"},
      {u"LIST(2, 'a;b;c')", u"s:b"},
      {u"LIST(0, 'a;b')", u"s:a"},
      {u"LIST(5, 'a;b')", u"s:"},
      {u"LIST(2, '\"x;y\";z')", u"s:z"},
      {u"STRING(3, 'xyz')", u"s:xxx"},
      {u"STRING(0, 'x')", u"s:"},
      {u"SPACE(3)", u"s:   "},
      {u"TRIM('\t\r\n a b \n')", u"s:a b"},
      {u"REPLACE('aaa', 'aa', 'b')", u"s:ba"},
      {u"REPLACE('abc', '', 'x')", u"s:abc"},
      {u"LEN('Привет')", u"i:6"},
      {u"LEN(12345)", u"i:5"},
      {u"ASC('')", u"i:0"},
      {u"ASC('А')", u"i:1040"},
      {u"FIO('Иванов', 'иван', 'петрович')", u"s:Иванов И.П."},
      {u"VALID(NUL, 'x')", u"s:x"},
      {u"VALID('', 'x')", u"s:"},
      {u"VAL('12')", u"i:12"},
      {u"VAL('1.5')", u"l:1.5"},
      {u"VAL('x')", u"s:x"},
      {u"VAL(7)", u"i:7"},
      {u"LEN(STRING(1000000000, 'x'))", u"i:1048576"},
      {u"LEN(SPACE(1000000000))", u"i:1048576"},
  });
}

TEST(ExprBuiltinsTest, NumberFunctionsAndConstants) {
  FakeProvider provider;
  // INT rounds halves away from zero, 2.5 to 3 and -2.5 to -3. ABS keeps an integer an integer but
  // turns numeric text into a real. CUR holds ten-thousandths, so 12.5 is stored as 125000. SQR of
  // a negative number gives 0 rather than NaN.
  ExpectValues({
      {u"ABS(-3)", u"i:3"},
      {u"ABS(-2.5)", u"l:2.5"},
      {u"ABS('-4')", u"l:4"},
      {u"ABS(NUL)", u"null"},
      {u"SGN(-0.1)", u"i:-1"},
      {u"SGN(0)", u"i:0"},
      {u"SGN('7')", u"i:1"},
      {u"SQR(-1)", u"l:0"},
      {u"SQR(16)", u"l:4"},
      {u"LOG(0)", u"l:-inf"},
      {u"EXP(0)", u"l:1"},
      {u"COS(0)", u"l:1"},
      {u"ATN(0)", u"l:0"},
      {u"INT(2.5)", u"i:3"},
      {u"INT(-2.5)", u"i:-3"},
      {u"FIX(7.4)", u"i:7"},
      {u"CUR('12.5')", u"c:125000"},
      {u"DBL(1)", u"l:1"},
      {u"TRUE", u"b:1"},
      {u"FALSE", u"b:0"},
  });
  // PI is a constant and must match exactly; the computed values below may differ by rounding.
  EXPECT_EQ(Evaluate(u"PI").Real(), std::numbers::pi);
  EXPECT_DOUBLE_EQ(Evaluate(u"RAD(-10, 30, 0)").Real(), Degrees(-10.5));
  EXPECT_DOUBLE_EQ(Evaluate(u"RAD(10, 30, 36)").Real(), Degrees(10.51));
  EXPECT_DOUBLE_EQ(Evaluate(u"SIN(PI / 2)").Real(), 1.0);

  // A fixed clock makes NOW repeatable, so two evaluations can be compared for equality.
  platform::ScopedClock clock{platform::LocalTime{2024, 2, 29, 23, 59, 58, 400, 4}};
  const CJValue now = Evaluate(u"NOW");
  // The checks below decode the 64-bit word as a date, which has meaning only for this kind.
  ASSERT_EQ(now.Kind(), 'd');
  EXPECT_EQ(CDateTime(now.Word64()).GetParts().second, 58);
  EXPECT_EQ(CDateTime(now.Word64()).GetParts().day, 29);
  EXPECT_EQ(Evaluate(u"NOW()").Word64(), now.Word64());
  EXPECT_EQ(Show(Evaluate(u"NOW = NOW")), u"b:1");
}

// IN and BETWEEN compare text without regard to case, in Cyrillic as well. The sum around
// IIF(IN(...)) would go wrong if IN took more or fewer values off the stack than it was given.
TEST(ExprBuiltinsTest, ChoicesAndMembership) {
  FakeProvider provider;
  ExpectValues({
      {u"IN(2, 1, 2, 3)", u"b:1"},
      {u"IN('b', 'A', 'B')", u"b:1"},
      {u"IN(4, 1, 2)", u"b:0"},
      {u"IN(1, 1)", u"b:1"},
      {u"1 + IIF(IN(3, 1, 2, 3), 1, 0) + 1", u"i:3"},
      // Arguments holding operators, the last one too.
      {u"IN(5, 1, 2+3)", u"b:1"},
      {u"IN(5, 2+3, 1)", u"b:1"},
      {u"IN(2*3, 1, 12/2)", u"b:1"},
      {u"IN(7, 1, 2+3)", u"b:0"},
      {u"BETWEEN(2, 1, 3)", u"b:1"},
      {u"BETWEEN(0, 1, 3)", u"b:0"},
      {u"BETWEEN(4, 1, 3)", u"b:0"},
      {u"BETWEEN('б', 'А', 'В')", u"b:1"},
      {u"IIF(FALSE, 1, 2)", u"i:2"},
      {u"IIF(1 < 2, 'a', 'b')", u"s:a"},
      {u"ISNULL(NUL)", u"b:1"},
      {u"ISNULL('')", u"b:0"},
      {u"ISEMPTY('')", u"b:0"},
      {u"ISEMPTY(NUL)", u"b:1"},
      {u"LIKEAR('Abc', 'a*')", u"b:1"},
      {u"LIKEBM('xaby', '*ab?')", u"b:1"},
  });
  // Case matters or not depending on where the pattern comes from: 'Ив*' matches иванов when
  // written as a literal, but not when read from field P.
  provider.fields[u"NM"] = Text(u"иванов");
  provider.fields[u"P"] = Text(u"Ив*");
  EXPECT_EQ(Show(Evaluate(u"LIKE(NM, 'Ив*')")), u"b:1");  // compiled as LIKEAR
  EXPECT_EQ(Show(Evaluate(u"LIKE(NM, P)")), u"b:0");      // case-sensitive
  EXPECT_EQ(Show(Evaluate(u"LIKE(NM, 'ив*')")), u"b:1");
  provider.fields[u"P"] = Text(u"ив*");
  EXPECT_EQ(Show(Evaluate(u"LIKE(NM, P)")), u"b:1");
}

TEST(ExprBuiltinsTest, AggregatesWalkTheRecords) {
  FakeProvider provider;
  {
    FakeWalk walk(provider, {Int(2), EmptyValue(), Int(3)});  // the null counts for none
    // Each aggregate makes a walk of its own: SUM(X * 2) is 4 + 6 = 10, and MAX(X) then starts
    // again from the first record and adds 3, giving 13.
    ExpectValues({
        {u"1 + SUM(X)", u"i:6"},
        {u"MIN(X)", u"i:2"},
        {u"MAX(X)", u"i:3"},
        {u"SUM(X * 2) + MAX(X)", u"i:13"},
    });
    EXPECT_EQ(walk.restored, 7);  // the record current before the walk
  }
  {
    // A null between the values neither wins nor restarts the search.
    FakeWalk walk(provider, {Int(3), EmptyValue(), Int(5), EmptyValue()});
    ExpectValues({{u"MIN(X)", u"i:3"}, {u"MAX(X)", u"i:5"}});
  }
  {
    // With negative values, a null taken as 0 or a search that starts from 0 would give a wrong
    // maximum.
    FakeWalk walk(provider, {Int(-3), EmptyValue(), Int(-5)});
    ExpectValues({{u"MAX(X)", u"i:-3"}, {u"MIN(X)", u"i:-5"}});
  }
  {
    // For text, SUM joins the values in record order, and MIN and MAX compare them as text.
    FakeWalk walk(provider, {Text(u"a"), Text(u"b")});
    ExpectValues({{u"SUM(X)", u"s:ab"}, {u"MIN(X)", u"s:a"}, {u"MAX(X)", u"s:b"}});
  }
  {
    // With no records the result is null, not 0.
    FakeWalk walk(provider, {});
    ExpectValues({{u"SUM(X)", u"null"}, {u"MIN(X)", u"null"}});
  }
  ExpectValues({{u"SUM(X)", u"null"}});  // no walk installed
}

TEST(ExprBuiltinsTest, ConditionsChangeOnlyTheOwnersStack) {
  CExprOwner owner;
  // A reference, not a copy, so the checks below see each change made through the owner.
  const ExprConditionStack& conditions = owner.Conditions();
  CExpression condition;
  condition.SetOwner(&owner);
  ASSERT_TRUE(CExpression::Compile(u"#(1 = 2)", condition));
  ASSERT_EQ(condition.Tokens().size(), 1u);
  CExprContext context(condition, 1, 0, 0, nullptr, {}, 0, -1);
  // This value and the 5 in current must both survive the handler. Top stays 0, the index of this
  // one value, and the outcome of 1 = 2 goes to the owner's stack instead.
  context.Push(Int(1));
  CJValue current = Int(5);
  ExprConditionHandler(current, context, condition.Tokens()[0]);
  EXPECT_EQ(conditions.Entries(), std::vector<bool>{false});
  EXPECT_FALSE(conditions.Output());
  EXPECT_EQ(context.Top(), 0);
  EXPECT_EQ(Show(current), u"i:5");

  // !# inverts the top entry, here false to true. #(TRUE) then adds an entry that the next !#
  // turns false, and # removes the top one, so the outer true decides the output again.
  Evaluate(u"!#", &owner);
  EXPECT_TRUE(conditions.Output());
  Evaluate(u"#(TRUE)", &owner);
  Evaluate(u"!#", &owner);
  EXPECT_EQ(conditions.Entries(), (std::vector<bool>{true, false}));
  EXPECT_FALSE(conditions.Output());
  Evaluate(u"#", &owner);
  EXPECT_TRUE(conditions.Output());
  Evaluate(u"#", &owner);
  EXPECT_TRUE(conditions.Entries().empty());
  Evaluate(u"!#", &owner);  // an empty stack counts as true
  EXPECT_TRUE(conditions.Entries().empty());
  EXPECT_TRUE(conditions.Output());

  CExprOwner other;
  Evaluate(u"#(FALSE)");  // no owner: nothing happens
  Evaluate(u"!#");
  EXPECT_TRUE(other.Conditions().Entries().empty());
}

// In RTF the path's backslashes become slashes, its double quotes are dropped and its braces are
// escaped; in HTML the special characters become entities.
TEST(ExprBuiltinsTest, PicturesAreEscapedForTheDocumentBeingWritten) {
  struct PicRow {
    TemplateOutputMode mode;
    std::u16string_view text, expected;
    uint8_t raw;
  };
  const PicRow rows[] = {
      {TemplateOutputMode::kRtf, u"PIC('c:\\a\\b \"x\".jpg')",
       u"{\\field{\\*\\fldinst {INCLUDEPICTURE \"c:/a/b x.jpg\" \\\\d}}{\\fldrslt }}", 1},
      {TemplateOutputMode::kRtf, u"PIC('{x}.jpg')",
       u"{\\field{\\*\\fldinst {INCLUDEPICTURE \"\\{x\\}.jpg\" \\\\d}}{\\fldrslt }}", 1},
      {TemplateOutputMode::kHtml, u"PIC('a&b<\"c.jpg')", u"<img src=\"a&amp;b&lt;&quot;c.jpg\">", 1},
      {TemplateOutputMode::kText, u"PIC('a.jpg')", u"", 1},
      {TemplateOutputMode::kNone, u"PIC('a.jpg')", u"", 1},
      {TemplateOutputMode::kRtf, u"PIC('')", u"", 0},
  };
  for (const PicRow& row : rows) {
    SCOPED_TRACE(ToCp1251(row.text));
    // The output mode is state outside the expression, so it has to be in place before Evaluate;
    // the scope confines it to one row.
    const ScopedOutputMode mode(row.mode);
    CExpression expression;
    ASSERT_TRUE(CExpression::Compile(row.text, expression));
    CJValue result = EmptyValue();
    expression.Evaluate(result);
    EXPECT_EQ(Show(result), u"s:" + std::u16string(row.expected));
    EXPECT_EQ(expression.rawOutput, row.raw);
  }
  // A width of 5 would cut or pad ordinary text, but a picture's field code must come through
  // whole or the RTF would break.
  const ScopedOutputMode mode(TemplateOutputMode::kRtf);
  EXPECT_EQ(EvaluateText(u"PIC('a.jpg')|%-5"),
            u"{\\field{\\*\\fldinst {INCLUDEPICTURE \"a.jpg\" \\\\d}}{\\fldrslt }}");
}

TEST(ExprBuiltinsTest, ChangeDetectingHandlerYieldsOnlyChanges) {
  FakeProvider provider;
  CExpression sub;
  ASSERT_TRUE(CExpression::Compile(u"X", sub));
  // One token serves all three runs, because the handler compares each value with the one from the
  // run before: 1, 1, 2 gives 1, null, 2.
  stExprToken token;
  token.SetSubExpr(sub);
  token.handler = ExprChangeHandler;
  // An empty expression, needed only to construct the context; the handler is called directly.
  CExpression none;
  CExprContext context(none, 1, 0, 0, nullptr, {}, 0, -1);
  std::vector<std::u16string> seen;
  for (int64_t x : {1, 1, 2}) {
    provider.fields[u"X"] = Int(x);
    CJValue current = EmptyValue();
    ExprChangeHandler(current, context, token);
    seen.push_back(Show(current));
  }
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"i:1", u"null", u"i:2"}));
  EXPECT_EQ(context.Top(), 2);  // each run pushed the value before it

  // A token without a sub-expression has nothing to compare, so the handler leaves both the value
  // and the stack alone.
  const stExprToken plain = ExprTokenFromInteger(4);
  CJValue current = Int(9);
  ExprChangeHandler(current, context, plain);
  EXPECT_EQ(Show(current), u"i:9");
  EXPECT_EQ(context.Top(), 2);
}

}  // namespace
