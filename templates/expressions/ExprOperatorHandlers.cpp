// Handlers of the operators: each two-operand one takes its left operand from the stack top and
// its right operand from the current value, and leaves the result in the current value.
#include <cmath>

#include "templates/expressions/CExprContext.h"
#include "templates/expressions/ExprHandlers.h"
#include "templates/expressions/ExprOperators.h"
#include "templates/expressions/ExprValues.h"

namespace {

void Arith(char op, CJValue& current, CExprContext& context) {
  const CJValue left = context.Pop();
  current = ExprArith(op, left, current);
}

void Compare(char op, CJValue& current, CExprContext& context) {
  const CJValue left = context.Pop();
  SetBool(current, ExprCompare(op, left, current));
}

bool IsBoolean(const CJValue& value, bool truth) {
  return value.Kind() == 'b' && (value.Word64() != 0) == truth;
}

}  // namespace

void ExprOpenBracketHandler(CJValue&, CExprContext&, const stExprToken&) {}
void ExprCloseBracketHandler(CJValue&, CExprContext&, const stExprToken&) {}

void ExprNegateHandler(CJValue& current, CExprContext&, const stExprToken&) {
  ExprNegate(current);
}

void ExprNotHandler(CJValue& current, CExprContext&, const stExprToken&) {
  SetBool(current, !ExprTruth(current));
}

void ExprPowerHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  const CJValue left = context.Pop();
  SetReal(current, std::pow(ExprToReal(left), ExprToReal(current)));
}

void ExprMultiplyHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  Arith('*', current, context);
}
void ExprDivideHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  Arith('/', current, context);
}
void ExprAddHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  Arith('+', current, context);
}
void ExprSubtractHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  Arith('-', current, context);
}
void ExprModHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  Arith('%', current, context);
}

void ExprEqualHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  Compare('=', current, context);
}
void ExprNotEqualHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  Compare('!', current, context);
}
void ExprLessEqualHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  Compare('A', current, context);
}
void ExprLessHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  Compare('<', current, context);
}
void ExprGreaterEqualHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  Compare('B', current, context);
}
void ExprGreaterHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  Compare('>', current, context);
}
void ExprXorHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  Compare('^', current, context);
}

void ExprAndHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  const CJValue left = context.Pop();
  if (IsBoolean(current, false) || IsBoolean(left, false)) {
    SetBool(current, false);
    return;
  }
  SetBool(current, ExprCompare('&', left, current));
}

void ExprOrHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  const CJValue left = context.Pop();
  if (IsBoolean(current, true) || IsBoolean(left, true)) {
    SetBool(current, true);
    return;
  }
  SetBool(current, ExprCompare('|', left, current));
}

void ExprConcatHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  const CJValue left = context.Pop();
  SetTextValue(current, ExprToText(left) + ExprToText(current));
}
