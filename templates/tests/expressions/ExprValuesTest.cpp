/*
 * Checks the value setters and conversions, the packing of names, and the questions asked of
 * tokens and paths. These are the pieces the evaluator relies on: a setter changes the kind and
 * payload but not the key, a token holds either an operand or an operator from the table, and a
 * path array grows with well-formed empty paths. Most checks work on hand-made values and tokens,
 * so no field provider is needed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <new>

#include "core/store/enS.h"
#include "templates/expressions/CExpression.h"
#include "templates/expressions/CJPathArray.h"
#include "templates/expressions/ExprHandlers.h"
#include "templates/expressions/ExprTokenOps.h"
#include "templates/expressions/OperatorTable.h"
#include "templates/expressions/ExprValues.h"
#include "templates/expressions/stExprToken.h"
#include "templates/tests/expressions/ExprTestValues.h"

namespace {

using namespace exprtest;

TEST(ExprValuesTest, SettersKeepTheKeyAndLeaveDeletedValues) {
  CJValue value = EmptyValue();
  // The key is set once and checked again after four setters, because a value must keep its name
  // when its content is replaced.
  value.SetKey(enS::FromText(u"AGE"));
  // A NaN is stored as 0, which keeps it out of later comparisons and arithmetic.
  SetReal(value, std::nan(""));
  EXPECT_EQ(value.Kind(), 'l');
  EXPECT_EQ(value.Real(), 0.0);
  EXPECT_EQ(value.Key(), enS::FromText(u"AGE"));
  SetInt(value, -1);
  EXPECT_EQ(value.Kind(), 'i');
  EXPECT_EQ(value.Word64(), -1);
  SetBool(value, true);
  EXPECT_EQ(Show(value), u"b:1");
  SetTextValue(value, u"abc");
  EXPECT_EQ(Show(value), u"s:abc");
  EXPECT_EQ(value.Key(), enS::FromText(u"AGE"));

  // Kind 'x' marks a deleted value. The setters must leave it alone, or assigning to it would
  // bring it back, and the payload 77 shows that not even the data word is touched.
  CJValue deleted = EmptyValue();
  deleted.SetKind('x');
  deleted.SetWord64(77);
  SetReal(deleted, 1.5);
  SetInt(deleted, 3);
  SetBool(deleted, true);
  SetTextValue(deleted, u"x");
  EXPECT_EQ(deleted.Kind(), 'x');
  EXPECT_EQ(deleted.Word64(), 77);
}

TEST(ExprValuesTest, VoidKindsAndConversions) {
  for (uint8_t kind : {uint8_t(0), uint8_t('g'), uint8_t('m'), uint8_t('x')}) {
    CJValue value = EmptyValue();
    value.SetKind(kind);
    EXPECT_TRUE(IsVoid(value)) << int(kind);
  }
  // An empty text and a zero are still values. Being void depends on the kind and not on the
  // content.
  EXPECT_FALSE(IsVoid(Text(u"")));
  EXPECT_FALSE(IsVoid(Int(0)));
  // Conversion to an integer rounds, so 2.5 gives 3, whereas integer division truncates.
  EXPECT_EQ(ExprToInt(Real(2.5)), 3);
  EXPECT_EQ(ExprToInt(Int(std::numeric_limits<int64_t>::min())),
            std::numeric_limits<int64_t>::min());
  // Text is read with a decimal comma here and with a point in the next line. The currency result
  // is scaled by 10000, so 12.5 becomes 125000.
  EXPECT_EQ(ExprToReal(Text(u"2,5")), 2.5);
  EXPECT_EQ(ExprToCurrency(Text(u"12.5")), 125000);
  EXPECT_EQ(ExprToText(Int(5000000000)), u"5000000000");
  EXPECT_TRUE(ExprTruth(Text(u"да")));
  // The word TRUE is a literal in an expression, but as the content of a text it does not count as
  // true.
  EXPECT_FALSE(ExprTruth(Text(u"TRUE")));
  // ExprTextOf reads the text a value holds and does not convert, so a number gives an empty text.
  // ExprToText is the one that converts.
  EXPECT_EQ(ExprTextOf(Int(5)), u"");
}

TEST(ExprValuesTest, NamesPackAtMostSixCharacters) {
  uint32_t key = 0;
  // The return value is the number of characters packed: seven are offered, six fit and the Y is
  // dropped. A smaller limit cuts the name earlier.
  EXPECT_EQ(enS::FromTextN(key, u"MERCURY", 7), 6);
  EXPECT_EQ(key, enS::FromText(u"MERCUR"));
  EXPECT_EQ(enS::ToText(key), u"MERCUR");
  EXPECT_EQ(enS::FromTextN(key, u"MERCURY", 2), 2);
  EXPECT_EQ(enS::ToText(key), u"ME");
}

TEST(ExprValuesTest, TokenTakesAValueAndTheOperandHandler) {
  stExprToken token = ExprOperatorToken(16);
  EXPECT_EQ(token.handler, ExprAddHandler);
  // Setting a value also replaces the handler. Otherwise the token would still run the addition
  // instead of supplying its 4.
  token.SetValue(Int(4));
  EXPECT_EQ(token.handler, ExprOperandHandler);
  EXPECT_EQ(Show(token.value), u"i:4");
}

TEST(ExprValuesTest, CollectPathsGathersTheCollectedKindOnly) {
  CExpression expression;
  stFieldRef collected = ParseFieldRef(u"a.b");
  collected.kind = fieldref::kCollected;
  expression.AppendToken(exprid::kOperand, ExprTokenFromFieldRef(collected));
  expression.AppendToken(exprid::kOperand, ExprTokenFromFieldRef(ParseFieldRef(u"c")));
  expression.AppendToken(16, stExprToken());
  CJPathArray paths;
  // One entry exists beforehand to show that collecting appends: the return value is the new total
  // of 2, and the path found lands at index 1.
  paths.Resize(1);
  EXPECT_EQ(expression.CollectPaths(paths), 2u);
  EXPECT_EQ(paths[1].ToText(), u"A.B");
}

TEST(ExprValuesTest, TokenQuestions) {
  const stExprToken add = ExprOperatorToken(16);
  ASSERT_NE(TokenOperator(add), nullptr);
  // Compared by address, because the token must lead to the table entry itself and not to a copy.
  EXPECT_EQ(TokenOperator(add), &OperatorById(16));
  EXPECT_EQ(OperatorNameOfHandler(add.handler), OperatorById(16).name);
  EXPECT_EQ(OperatorNameOfHandler(ExprOperandHandler), u"");
  EXPECT_EQ(TokenOperator(ExprTokenFromInteger(3)), nullptr);

  stExprToken field = ExprTokenFromFieldRef(ParseFieldRef(u"a.b"));
  EXPECT_TRUE(IsFieldRefToken(field));
  ASSERT_NE(TokenFieldRef(field), nullptr);
  EXPECT_EQ(TokenFieldRef(field)->path.ToText(), u"A.B");
  EXPECT_EQ(TokenOperator(field), nullptr);
  // The spelling matches the reference above, so what separates the two must be the kind of token
  // and not its text.
  const stExprToken text = ExprTokenFromText(u"a.b");
  EXPECT_FALSE(IsFieldRefToken(text));
  EXPECT_EQ(TokenFieldRef(text), nullptr);
}

TEST(ExprValuesTest, PathArrayGrowsWithEmptyPaths) {
  CJPathArray paths;
  CJPath path;
  path.Parse(u"A.B");
  path.handle = 5;
  EXPECT_EQ(paths.Append(path), 1u);
  paths.Resize(3);
  ASSERT_EQ(paths.Count(), 3u);
  EXPECT_EQ(paths[0].handle, 5u);
  EXPECT_EQ(paths[0].ToText(), u"A.B");
  for (std::size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(paths[i].handle, 0u);
    EXPECT_EQ(paths[i].index, 0u);
    // An unused key slot holds 0xC0000000 and not zero, so merely clearing the memory of new
    // entries would not make them empty paths.
    for (uint32_t key : paths[i].keys) EXPECT_EQ(key, 0xC0000000u);
  }
  paths.Resize(1);
  EXPECT_EQ(paths.Count(), 1u);
  // A size that cannot be allocated must throw before the array changes, so the count is still 1
  // afterwards.
  EXPECT_THROW(paths.Resize(std::size_t(-1)), std::bad_alloc);
  EXPECT_EQ(paths.Count(), 1u);
  paths.Clear();
  EXPECT_EQ(paths.Count(), 0u);
}

}  // namespace
