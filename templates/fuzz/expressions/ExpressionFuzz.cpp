// Fuzz target for the expression compiler and evaluator. The input is a code page 1251 text;
// byte 0 set to 0xFF asks for an owner (aliases apply). A compile either fails with an error
// state or gives a token list in which every operator finds its operands, and that runs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/text/CodePage1251.h"
#include "templates/expressions/CExprOwner.h"
#include "templates/expressions/CExpression.h"
#include "templates/expressions/ExprAliases.h"
#include "templates/expressions/ExprErrors.h"
#include "templates/expressions/OperatorTable.h"
#include "tests/support/FuzzSupport.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

using testsupport::Require;

// The values left on the stack by `expression`'s tokens; every operator must find its operands.
long StackDepth(const CExpression& expression, int level) {
  Require(level <= 2 * CExpression::kMaxNesting + 2, "sub-expressions nested too deep");
  long depth = 0;
  const std::vector<stExprToken>& tokens = expression.Tokens();
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const stExprToken& token = tokens[i];
    if (token.subExpression) {
      // One value, or none from an empty sub-expression ("MIN(<)" compiles to one).
      const long inner = StackDepth(*token.subExpression, level + 1);
      Require(inner == 1 || (inner == 0 && token.subExpression->Tokens().empty()),
              "sub-expression leaves no value");
    }
    if (token.Kind() != exprkind::kNone) {
      ++depth;
      continue;
    }
    Require(token.id != exprid::kOpen && token.id != exprid::kClose, "bracket marker left");
    long takes = OperatorById(token.id).operandCount;
    if (token.id == exprid::kNegate || token.id == exprid::kNot) takes = 1;
    if (token.id == exprid::kIn) {
      Require(i > 0 && tokens[i - 1].Kind() == exprkind::kInteger, "IN without its count");
      takes = long(tokens[i - 1].value.Word64()) + 1;
    }
    Require(depth >= takes, "operator without its operands");
    depth = depth - takes + 1;
  }
  return depth;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static testsupport::ScriptedPresenter presenter;
  presenter.Clear();
  const std::string_view bytes(reinterpret_cast<const char*>(data), data != nullptr ? size : 0);
  const bool owned = !bytes.empty() && static_cast<unsigned char>(bytes[0]) == 0xFF;
  const std::u16string text = FromCp1251(owned ? bytes.substr(1) : bytes);

  static CExprOwner owner;
  CExpression expression;
  if (owned) expression.SetOwner(&owner);
  const bool compiled = CExpression::Compile(text, expression);
  if (!compiled) {
    Require(ExprError().code != 0 || presenter.Asked().empty(), "a box without an error code");
    Require(presenter.Asked().size() <= 1, "more than one box");
  } else {
    Require(presenter.Asked().empty(), "a box on success");
    const long depth = StackDepth(expression, 0);
    Require(depth == 1 || (depth == 0 && expression.Tokens().empty()), "value stack unbalanced");
    const CExpression copy(expression);
    Require(copy.ToText() == expression.ToText(), "copy differs");
    // Every compiled program runs, and its text is made, without a crash.
    CJValue value = EmptyValue();
    expression.Evaluate(value);
    expression.EvaluateToText();
  }
  if (ExprAliases().size() > 64) ExprAliases().clear();
  return 0;
}
