/*
 * Compiles expressions and compares the resulting postfix program, written out by Describe, with
 * the expected tokens. ExpectCompiles covers the successful case, with no message box and a clear
 * error state, while the error tests read the box through ScriptedPresenter and the details
 * through ExprError. Aliases and the error state are global, so tests that define aliases clear
 * the table, and the order of compilations within a test matters. The remaining tests cover format
 * words, copying, text output and the limit on nesting.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/memory/StoreLock.h"
#include "core/store/enS.h"
#include "core/text/CodePage1251.h"
#include "core/text/Format.h"
#include "platform/MessageBox.h"
#include "templates/expressions/CExprOwner.h"
#include "templates/expressions/CExpression.h"
#include "templates/expressions/ExprAliases.h"
#include "templates/expressions/ExprErrors.h"
#include "templates/expressions/ExprValues.h"
#include "templates/expressions/OperatorTable.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

using testsupport::ScriptedPresenter;

// Postfix tokens as text: literals by value, texts quoted, references by their dotted path,
// sub-expressions in braces after their function's id, operators by name (or "#id").
std::u16string Describe(const CExpression& expression) {
  std::u16string out;
  for (const stExprToken& token : expression.Tokens()) {
    if (!out.empty()) out += u' ';
    switch (token.Kind()) {
      case exprkind::kInteger:
        out += FormatText(u"%d", token.value.Word64());
        break;
      case exprkind::kReal:
        out += FormatText(u"%g", token.value.Real());
        break;
      case exprkind::kText:
        out += u"'" + ExprTextOf(token.value) + u"'";
        // The condition marks are text tokens with an id of their own, so # appears as '#'#2.
        if (token.id != exprid::kOperand) out += FormatText(u"#%d", token.id);
        break;
      case exprkind::kField:
        out += token.fieldRef->path.ToText();
        // Field words that are not a dotted path show their kind, as Count does with @12.
        if (token.fieldRef->kind != fieldref::kMemberPath) {
          out += FormatText(u"@%d", token.fieldRef->kind);
        }
        break;
      case exprkind::kSub:
        // Recurses into the argument, so SUM(MAX(x)) reads as one token inside another: 49{48{X}}.
        out += FormatText(u"%d{", token.id) + Describe(*token.subExpression) + u"}";
        break;
      default: {
        const std::u16string& name = OperatorById(token.id).name;
        out += name.empty() ? FormatText(u"#%d", token.id) : name;
        // Negation and subtraction share the name -, so a - -b would otherwise show two identical
        // operators; it reads A B -u -.
        if (token.id == exprid::kNegate) out += u"u";
      }
    }
  }
  return out;
}

// An owner with a copy of the global aliases as they are now, as a template takes at its split.
CExprOwner* FakeOwner() {
  // Static, so the returned pointer outlives the call. Every call replaces the alias copy, which
  // also changes what pointers from earlier calls see.
  static CExprOwner owner;
  owner.Aliases() = ExprAliases();
  return &owner;
}

struct CompileRow {
  std::u16string_view text;
  std::u16string_view tokens;
};

void ExpectCompiles(const CompileRow& row, CExprOwner* owner = nullptr) {
  SCOPED_TRACE(ToCp1251(row.text));
  // Must exist before Compile so that a message box would be recorded here.
  ScriptedPresenter presenter;
  CExpression expression;
  // The owner has to be set first, because its aliases are applied during compilation.
  expression.SetOwner(owner);
  ASSERT_TRUE(CExpression::Compile(row.text, expression));
  EXPECT_EQ(Describe(expression), row.tokens);
  EXPECT_TRUE(presenter.Asked().empty());
  EXPECT_EQ(ExprError().code, 0);
}

// A minus before a number belongs to the number, so -2^2 raises -2 to the power 2, while -x^2
// negates the finished power. Powers group from the left: a ^ b ^ c is (a ^ b) ^ c. IN is followed
// by a variable number of values, so the compiler adds their count: IN(x, 1, 2, 3) pushes 4 before
// the operator.
TEST(ExprCompilerTest, CompilesToPostfix) {
  // A path keeps its first four parts, so a.b.c.d.e loses e. A closing bracket ends the expression
  // and what follows it is ignored. Names are put in capitals, and each Cyrillic letter in one
  // becomes 0, so Имя reads 000.
  const CompileRow rows[] = {
      {u"1 + 2 * 3", u"1 2 3 * +"},
      {u"-2^2", u"-2 2 ^"},
      {u"-x^2", u"X 2 ^ -u"},
      {u"NOT a = b", u"A B = NOT"},
      {u"NOT a OR b = c", u"81{A NOT} 81{B C =} OR"},
      {u"a.b", u"A.B"},
      {u"2abc", u"2ABC"},
      {u"'it''s'", u"'its'"},
      {u"\"a\"\"b\"", u"'ab'"},
      {u"NOW", u"NOW"},
      {u"NOW()", u"NOW"},
      {u"now ( )", u"NOW"},
      {u"IN(x, 1, 2, 3)", u"X 1 2 3 4 IN"},
      {u"IN(x, 1, 2+3)", u"X 1 2 3 + 3 IN"},
      {u"LIKE(n, 'Ив*')", u"N 'Ив*' LIKEAR"},
      {u"LIKE(n, p)", u"N P LIKE"},
      {u"SUM(x)", u"49{X}"},
      {u"x ] y", u"X"},
      {u"a<=b", u"A B <="},
      {u"x MOD(y)", u"X Y MOD"},
      {u"(x)MOD y", u"X Y MOD"},
      {u"(a + b) * c", u"A B + C *"},
      {u"LEFT(FD.NAM, 3) + 'x'", u"FD.NAM 3 LEFT 'x' +"},
      {u"IIF(LEN(FD.NAM) > 3, 1, 2.5)", u"FD.NAM LEN 3 > 1 2.5 IIF"},
      {u"a - -b", u"A B -u -"},
      {u"+5", u"5"},
      {u"i + Count + COUNT", u"@11 @12 + @12 +"},
      {u"a.b.c.d.e", u"A.B.C.D"},
      {u"1e3", u"1000"},
      {u"x & 'y'", u"X 'y' &"},
      {u"a ^ b ^ c", u"A B ^ C ^"},
      {u"PI * 2", u"PI 2 *"},
      {u"Имя + 1", u"000 1 +"},
  };
  for (const CompileRow& row : rows) ExpectCompiles(row);
}

// When AND or OR is the outermost operator, the program is cut to left operand, right operand and
// operator. An operand of several tokens is packed into one 81{...} token, while one that is
// already a single token, such as B or 49{X}, stays as it is.
TEST(ExprCompilerTest, ShortCutKeepsThreeTokens) {
  const CompileRow rows[] = {
      {u"a = 1 AND b", u"81{A 1 =} B AND"},
      {u"a OR b", u"A B OR"},
      {u"a AND b OR c = 2", u"81{A B AND} 81{C 2 =} OR"},
      {u"x AND (y OR z)", u"X 81{Y Z OR} AND"},
      {u"(a AND b) AND c", u"81{A B AND} C AND"},
      {u"NOT a AND b", u"81{A NOT} B AND"},
      {u"IN(x, 1, 2) AND LEN(y)", u"81{X 1 2 3 IN} 81{Y LEN} AND"},
      {u"IN(x, 1, y-1) AND z", u"81{X 1 Y 1 - 3 IN} Z AND"},
      {u"SUM(x) OR TRUE", u"49{X} TRUE OR"},
  };
  for (const CompileRow& row : rows) ExpectCompiles(row);
  CExpression expression;
  ASSERT_TRUE(CExpression::Compile(u"a = 1 AND b", expression));
  EXPECT_TRUE(expression.IsShortCut());
  ASSERT_EQ(expression.Tokens().size(), 3u);
  EXPECT_TRUE(expression.Tokens()[0].HasSubExpression());
  EXPECT_EQ(expression.Tokens()[0].handler, ExprInnerFuncHandler);
  EXPECT_EQ(expression.Tokens()[2].handler, ExprAndHandler);
  // Compiling into a used expression replaces its program, so the short-cut form must not linger.
  ASSERT_TRUE(CExpression::Compile(u"a + 1", expression));
  EXPECT_FALSE(expression.IsShortCut());
}

TEST(ExprCompilerTest, Statements) {
  // A bracket would end the field, so these words stand for the bracket characters.
  ExpectCompiles({u"LBR", u"'['"});
  ExpectCompiles({u"rbr", u"']'"});
  ExpectCompiles({u"#", u"'#'#2"});
  ExpectCompiles({u"!#", u"'!#'#2"});
  ExpectCompiles({u"<", u""});
  ExpectCompiles({u">", u""});

  // The alias table is global: clearing it here and at the end keeps this test and others from
  // seeing each other's aliases.
  ExprAliases().clear();
  ExpectCompiles({u"ALIAS|X|NAME", u""});
  ASSERT_EQ(ExprAliases().count(u"X"), 1u);
  EXPECT_EQ(ExprAliases().at(u"X"), enS::FromText(u"NAME"));
  // FakeOwner copies the table when it is called, so it must be called after the ALIAS statement
  // to know X.
  ExpectCompiles({u"X + 1", u"NAME 1 +"}, FakeOwner());
  ExpectCompiles({u"X + 1", u"X 1 +"});  // no owner, no aliases
  ExpectCompiles({u"x + 1", u"X 1 +"}, FakeOwner());  // exact case: x is a field
  ExpectCompiles({u"alias|Y|LONGNAME", u""});
  // The replacement name is cut to six characters.
  ExpectCompiles({u"Y", u"LONGNA"}, FakeOwner());
  // With # as its target this is not an alias statement: ALIAS is read as a plain field and
  // nothing is added to the table.
  ExpectCompiles({u"ALIAS|Z|#", u"ALIAS"});
  EXPECT_EQ(ExprAliases().count(u"Z"), 0u);
  // An alias that names itself stops after a bounded number of substitutions.
  ExpectCompiles({u"ALIAS|S|S", u""});
  ExpectCompiles({u"S", u"S"}, FakeOwner());
  ExprAliases().clear();
}

TEST(ExprCompilerTest, AliasesComeFromTheOwnersCopy) {
  ExprAliases().clear();
  CExprOwner owner;
  owner.Aliases()[u"X"] = enS::FromText(u"OWN");
  ExprAliases()[u"X"] = enS::FromText(u"GLOBAL");
  ExprAliases()[u"Y"] = enS::FromText(u"NAME");
  // X is in both tables and takes the owner's meaning. Y is only in the global one and stays Y, so
  // the global table is not used even as a fallback.
  ExpectCompiles({u"X + Y", u"OWN Y +"}, &owner);
  ExprAliases().clear();
}

// Code 3 marks an unknown operator, 4 a wrong number of arguments and 1 the other errors in this
// table. The row " # " fails although "#" alone compiles: spaces stop it from being taken as a
// statement.
TEST(ExprCompilerTest, ErrorsShowTheBoxAndKeepTheState) {
  struct Row {
    std::u16string_view text, message;
    int code;
  };
  const Row rows[] = {
      {u"'abc", u"отсутствует разделитель строки", 1},
      {u"LEN a", u"отсутствуют скобки", 1},
      {u" # ", u"отсутствуют скобки", 1},
      {u"x + $", u"символ неизвестен", 1},
      {u"x +", u"неожиданное окончание выражения", 1},
      {u"a b", u"оператор неизвестен", 3},
      {u"xMOD y", u"оператор неизвестен", 3},
      {u"x MODy", u"отсутствует разделитель", 1},
      {u"x AND", u"отсутствует разделитель", 1},
      {u"(a", u"выражение несбалансировано", 1},
      {u"LEN(a, b)", u"несоответствующее число аргументов", 4},
      {u"(a, b)", u"несоответствующее число аргументов", 4},
      {u"LEFT(a)", u"несоответствующее число аргументов", 4},
      {u"a )", u"отсутствует открывающая скобка", 1},
      {u"a < = b", u"символ неизвестен", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(ToCp1251(row.text));
    ScriptedPresenter presenter;
    CExpression expression;
    EXPECT_FALSE(CExpression::Compile(row.text, expression));
    ASSERT_EQ(presenter.Asked().size(), 1u);
    const testsupport::AskedBox box = presenter.Asked()[0];
    EXPECT_EQ(box.caption, u"Ошибка шаблона Formeta");
    EXPECT_EQ(box.flags, platform::MB_ICONWARNING);
    // The error text is the source with a space before it and a closing bracket after it, so "x +"
    // is reported as " x +]".
    const std::u16string text = u" " + std::u16string(row.text) + u"]";
    EXPECT_EQ(box.text, u"Выражение [" + text + u"\n" + std::u16string(row.message));
    EXPECT_EQ(ExprError().code, row.code);
    EXPECT_EQ(ExprError().message, row.message);
    EXPECT_EQ(ExprError().text, text);
  }
  // Spells out one whole message, as a check on the pieces put together in the loop above.
  ScriptedPresenter presenter;
  CExpression expression;
  EXPECT_FALSE(CExpression::Compile(u"x MODy", expression));
  ASSERT_EQ(presenter.Asked().size(), 1u);
  EXPECT_EQ(presenter.Asked()[0].text, u"Выражение [ x MODy]\nотсутствует разделитель");
}

TEST(ExprCompilerTest, SilentFailuresAndTheErrorState) {
  ScriptedPresenter presenter;
  CExpression expression;
  // An unclosed function call fails without a box, unlike "(a", which reports an unbalanced
  // expression.
  EXPECT_FALSE(CExpression::Compile(u"SUM(x", expression));
  EXPECT_TRUE(presenter.Asked().empty());

  EXPECT_FALSE(CExpression::Compile(u"a b", expression));
  EXPECT_EQ(ExprError().code, 3);
  // These two failures leave the earlier error in place: the code stays 3 and the number of boxes
  // stays 1. A false result therefore does not mean that ExprError describes this call.
  EXPECT_FALSE(CExpression::Compile(u"", expression));
  EXPECT_FALSE(CExpression::Compile(std::u16string(1, u'\0') + u"x", expression));
  EXPECT_EQ(ExprError().code, 3);
  EXPECT_EQ(presenter.Asked().size(), 1u);
  // A successful compilation clears the code, the message and the text.
  EXPECT_TRUE(CExpression::Compile(u"a", expression));
  EXPECT_EQ(ExprError().code, 0);
  EXPECT_TRUE(ExprError().message.empty());
  EXPECT_TRUE(ExprError().text.empty());
}

TEST(ExprCompilerTest, ErrorBoxWaitsForTheStoreLock) {
  ScriptedPresenter presenter;
  CExpression expression;
  {
    // While the guard is held the failure is returned at once but its box is put off; the box
    // appears when the guard goes out of scope at the inner brace.
    StoreLockGuard lock;
    EXPECT_FALSE(CExpression::Compile(u"a b", expression));
    EXPECT_TRUE(presenter.Asked().empty());
  }
  EXPECT_EQ(presenter.Asked().size(), 1u);
}

// The parts after | are not compiled but kept in order as format words. An empty part keeps its
// place, so in a||b the word b is item 1, not item 0.
TEST(ExprCompilerTest, FormatWordsFollowTheExpression) {
  CExpression expression;
  ASSERT_TRUE(CExpression::Compile(u"FD.NAM|%-10|x", expression));
  EXPECT_EQ(Describe(expression), u"FD.NAM");
  ASSERT_EQ(expression.SourceText().Count(), 2);
  EXPECT_EQ(expression.SourceText().ItemView(0), u"%-10");
  EXPECT_EQ(expression.SourceText().ItemView(1), u"x");
  ASSERT_TRUE(CExpression::Compile(u"a||b", expression));
  ASSERT_EQ(expression.SourceText().Count(), 2);
  EXPECT_EQ(expression.SourceText().ItemView(0), u"");
  EXPECT_EQ(expression.SourceText().ItemView(1), u"b");
}

TEST(ExprCompilerTest, CopiesAreDeepAndOwnNothingOfTheSource) {
  // Held by pointer so that it can be destroyed before the copies are checked; a copy that leaned
  // on the source's nested sub-expressions would fail then.
  auto source = std::make_unique<CExpression>();
  source->SetOwner(FakeOwner());
  ASSERT_TRUE(CExpression::Compile(u"SUM(MAX(MIN(x))) + 1|%5", *source));
  const std::u16string text = source->ToText();
  EXPECT_EQ(Describe(*source), u"49{48{47{X}}} 1 +");
  CExpression copy(*source);
  CExpression assigned;
  assigned = *source;
  source.reset();
  EXPECT_EQ(copy.ToText(), text);
  EXPECT_EQ(assigned.ToText(), text);
  // The owner is not copied, so a copy that needs the owner's aliases or conditions has to be
  // given one.
  EXPECT_EQ(copy.Owner(), nullptr);
  EXPECT_EQ(Describe(copy), u"49{48{47{X}}} 1 +");
  ASSERT_EQ(copy.SourceText().Count(), 1);
  EXPECT_EQ(copy.SourceText().ItemView(0), u"%5");

  // Assigning an expression to itself must not clear the tokens before they are copied.
  CExpression& self = assigned;
  assigned = self;
  EXPECT_EQ(assigned.ToText(), text);

  // Reset empties the program and returns the flags to their defaults, 1 and 0, but keeps the
  // owner and the format words.
  copy.SetOwner(FakeOwner());
  copy.firstFlag = 0;
  copy.coloured = 3;
  copy.Reset();
  EXPECT_TRUE(copy.Tokens().empty());
  EXPECT_EQ(copy.Owner(), FakeOwner());
  EXPECT_EQ(copy.firstFlag, 1);
  EXPECT_EQ(copy.coloured, 0u);
  EXPECT_EQ(copy.SourceText().ItemView(0), u"%5");
}

// ToText is coarser than Describe: a field appears as 'field' whatever its name, a real has a
// decimal comma and six places, and a sub-expression stands in parentheses without its id.
TEST(ExprCompilerTest, ToTextWritesThePostfixProgram) {
  CExpression expression;
  ASSERT_TRUE(CExpression::Compile(u"LEN('ab') + x * 2.5", expression));
  EXPECT_EQ(expression.ToText(), u"'ab' LEN 'field' 2,500000 * +");
  ASSERT_TRUE(CExpression::Compile(u"a = 1 AND b", expression));
  EXPECT_EQ(expression.ToText(), u"('field' 1 =)'field' AND");
}

TEST(ExprCompilerTest, NestingIsBounded) {
  // Builds SUM calls one inside another; nested(2) gives SUM(SUM(x)).
  auto nested = [](int levels) {
    std::u16string text;
    for (int i = 0; i < levels; ++i) text += u"SUM(";
    text += u"x";
    for (int i = 0; i < levels; ++i) text += u")";
    return text;
  };
  {
    ScriptedPresenter presenter;
    CExpression expression;
    EXPECT_TRUE(CExpression::Compile(nested(100), expression));
    EXPECT_TRUE(presenter.Asked().empty());
  }
  {
    // 150 levels go past the limit. The brackets do match, yet the error is the one for an
    // unbalanced expression.
    ScriptedPresenter presenter;
    CExpression expression;
    EXPECT_FALSE(CExpression::Compile(nested(150), expression));
    ASSERT_EQ(presenter.Asked().size(), 1u);
    EXPECT_EQ(ExprError().code, 1);
    EXPECT_EQ(ExprError().message, u"выражение несбалансировано");
  }

  // The chain has 10000 ANDs and 10001 operands. Its length must not lead to 10000 levels of
  // sub-expressions, since compiling, copying and printing all go down through them.
  std::u16string chain;
  for (int i = 0; i < 10000; ++i) chain += u"a AND ";
  chain += u"a";
  CExpression expression;
  ASSERT_TRUE(CExpression::Compile(chain, expression));
  ASSERT_EQ(expression.Tokens().size(), 3u);
  // Split down a hundred levels; the rest stays one flat operand.
  int levels = 0;
  const CExpression* inner = &expression;
  // The last AND is split off first, so the rest of the chain is always the left operand, token 0,
  // and each level down holds one AND fewer.
  while (inner->IsShortCut()) {
    ++levels;
    inner = inner->Tokens()[0].subExpression.get();
    ASSERT_NE(inner, nullptr);
  }
  EXPECT_EQ(levels, CExpression::kMaxNesting);
  // Each level of splitting took one AND out of the chain, so with a limit of 100 the innermost
  // operand still holds 9900.
  std::size_t ands = 0;
  for (const stExprToken& token : inner->Tokens()) ands += token.id == exprid::kAnd ? 1 : 0;
  EXPECT_EQ(ands, 10000u - CExpression::kMaxNesting);
  // The copy has to reproduce all the levels, and ToText goes through them again for both.
  const CExpression copy(expression);
  EXPECT_EQ(copy.ToText(), expression.ToText());
}

}  // namespace
