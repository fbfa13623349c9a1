#include "templates/expressions/stExprToken.h"

#include <utility>

#include "templates/expressions/CExpression.h"
#include "templates/expressions/OperatorTable.h"

stExprToken::stExprToken() = default;
stExprToken::stExprToken(stExprToken&&) noexcept = default;
stExprToken& stExprToken::operator=(stExprToken&&) noexcept = default;
stExprToken::~stExprToken() = default;

stExprToken::stExprToken(const stExprToken& other)
    : id(other.id),
      value(other.value),
      handler(other.handler),
      fieldRef(other.fieldRef ? std::make_unique<stFieldRef>(*other.fieldRef) : nullptr),
      subExpression(other.subExpression ? std::make_unique<CExpression>(*other.subExpression)
                                        : nullptr) {}

stExprToken& stExprToken::operator=(const stExprToken& other) {
  if (this != &other) *this = stExprToken(other);
  return *this;
}

bool stExprToken::HasSubExpression() const {
  return subExpression != nullptr &&
         (Kind() == exprkind::kSub || handler == ExprInnerFuncHandler);
}

void stExprToken::SetFieldRef(const stFieldRef& ref) {
  subExpression.reset();
  fieldRef = std::make_unique<stFieldRef>(ref);
  value.SetKind(exprkind::kField);
  handler = ExprOperandHandler;
}

void stExprToken::SetSubExpr(const CExpression& expression) {
  fieldRef.reset();
  subExpression = std::make_unique<CExpression>(expression);
  value.SetKind(exprkind::kSub);
  handler = ExprInnerFuncHandler;
}

void stExprToken::SetSubExpr(CExpression&& expression) {
  fieldRef.reset();
  subExpression = std::make_unique<CExpression>(std::move(expression));
  value.SetKind(exprkind::kSub);
  handler = ExprInnerFuncHandler;
}

void stExprToken::SetValue(const CJValue& literal) {
  value.Init(&literal);
  handler = ExprOperandHandler;
}

stExprToken ExprBlankToken() { return stExprToken(); }

stExprToken ExprTokenFromInteger(int64_t value) {
  stExprToken token;
  token.value.SetKind(exprkind::kInteger);
  token.value.SetWord64(value);
  return token;
}

stExprToken ExprTokenFromReal(double value) {
  stExprToken token;
  token.value.SetKind(exprkind::kReal);
  token.value.SetReal(value);
  return token;
}

stExprToken ExprTokenFromText(std::u16string_view text) {
  stExprToken token;
  token.value.InitTextStr(text);
  return token;
}

stExprToken ExprTokenFromValue(const CJValue& value) {
  stExprToken token;
  token.value.Init(&value);
  return token;
}

stExprToken ExprTokenFromFieldRef(const stFieldRef& ref) {
  stExprToken token;
  token.SetFieldRef(ref);
  return token;
}

stExprToken ExprTokenFromSubExpr(const CExpression& expression) {
  stExprToken token;
  token.SetSubExpr(expression);
  token.handler = ExprOperandHandler;
  return token;
}

stExprToken ExprOperatorToken(int id) {
  stExprToken token;
  token.id = id;
  const ExprHandler handler = OperatorById(id).handler;
  token.handler = handler != nullptr ? handler : ExprOperandHandler;
  return token;
}
