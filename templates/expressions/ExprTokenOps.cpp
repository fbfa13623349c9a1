#include "templates/expressions/ExprTokenOps.h"

const std::u16string& OperatorNameOfHandler(ExprHandler handler) {
  return OperatorByHandler(handler).name;
}

const stOperator* TokenOperator(const stExprToken& token) {
  if (token.Kind() != exprkind::kNone || token.id <= exprid::kOperand) return nullptr;
  if (token.id >= OperatorCount()) return nullptr;
  return &OperatorById(token.id);
}

stFieldRef* TokenFieldRef(stExprToken& token) {
  return IsFieldRefToken(token) ? token.fieldRef.get() : nullptr;
}

const stFieldRef* TokenFieldRef(const stExprToken& token) {
  return IsFieldRefToken(token) ? token.fieldRef.get() : nullptr;
}

bool IsFieldRefToken(const stExprToken& token) { return token.Kind() == exprkind::kField; }
