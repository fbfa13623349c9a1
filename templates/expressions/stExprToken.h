#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/store/CJValue.h"
#include "templates/expressions/ExprHandlers.h"
#include "templates/expressions/stFieldRef.h"

class CExpression;

// Kind letters of a token's value.
namespace exprkind {
inline constexpr uint8_t kNone = 0;       // operator and function tokens
inline constexpr uint8_t kInteger = 'i';  // 64-bit integer literal
inline constexpr uint8_t kReal = 'l';     // real literal
inline constexpr uint8_t kText = 's';     // text literal
inline constexpr uint8_t kField = 'k';    // field reference
inline constexpr uint8_t kSub = 'p';      // sub-expression
}  // namespace exprkind

// One postfix token of a compiled expression. It owns its field reference and sub-expression;
// copies are deep.
struct stExprToken {
  int id = 1;                  // operator table id; 1 for an operand
  CJValue value = EmptyValue();  // literal value; kind 'k' for a reference, 'p' for a sub-expression
  ExprHandler handler = ExprOperandHandler;  // what the evaluator calls
  std::unique_ptr<stFieldRef> fieldRef;      // for kind 'k'
  std::unique_ptr<CExpression> subExpression;  // for kind 'p' and INNERFUNC

  stExprToken();
  stExprToken(const stExprToken& other);
  stExprToken& operator=(const stExprToken& other);
  stExprToken(stExprToken&&) noexcept;
  stExprToken& operator=(stExprToken&&) noexcept;
  ~stExprToken();

  // Kind letter of the value.
  uint8_t Kind() const { return value.Kind(); }
  // True when the token owns a sub-expression and is of kind 'p' or runs INNERFUNC.
  bool HasSubExpression() const;
  // Makes the token a field reference (kind 'k', operand handler), dropping a sub-expression.
  void SetFieldRef(const stFieldRef& ref);
  // Makes the token own a copy of `expression` (kind 'p', INNERFUNC handler), dropping a field
  // reference.
  void SetSubExpr(const CExpression& expression);
  // SetSubExpr taking `expression` itself.
  void SetSubExpr(CExpression&& expression);
  // Copies `literal` into the value; the handler becomes the operand handler.
  void SetValue(const CJValue& literal);
};

// Operand tokens.
stExprToken ExprBlankToken();
stExprToken ExprTokenFromInteger(int64_t value);
stExprToken ExprTokenFromReal(double value);
stExprToken ExprTokenFromText(std::u16string_view text);
// An operand token holding a copy of `value` (texts shared by their pool entry).
stExprToken ExprTokenFromValue(const CJValue& value);
// A field-reference token (kind 'k', operand handler) holding a copy of `ref`.
stExprToken ExprTokenFromFieldRef(const stFieldRef& ref);
// A sub-expression token (kind 'p', operand handler) holding a copy of `expression`.
stExprToken ExprTokenFromSubExpr(const CExpression& expression);
// An operator or function token of table id `id` with the table's handler.
stExprToken ExprOperatorToken(int id);
