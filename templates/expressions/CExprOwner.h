#pragma once

#include "templates/expressions/ExprConditionStack.h"

// What a template shows its expressions: the condition stack with its output flag, which the
// condition function and statements change. The template engine's template derives from it;
// an expression with an owner also sees the ALIAS statement's aliases.
class CExprOwner {
 public:
  virtual ~CExprOwner() = default;

  // The template's condition stack.
  ExprConditionStack& Conditions() { return conditions_; }
  const ExprConditionStack& Conditions() const { return conditions_; }

 private:
  ExprConditionStack conditions_;
};
