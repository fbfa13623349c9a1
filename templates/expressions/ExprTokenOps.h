#pragma once

#include <string>

#include "templates/expressions/ExprHandlers.h"
#include "templates/expressions/OperatorTable.h"
#include "templates/expressions/stExprToken.h"

// Small questions the evaluator asks of tokens, handlers and keys.

// The written form of the operator or function `handler` serves; empty when none does.
const std::u16string& OperatorNameOfHandler(ExprHandler handler);
// The table entry of an operator or function token; null for operand tokens.
const stOperator* TokenOperator(const stExprToken& token);
// The field reference of a token of kind 'k'; null for any other token.
stFieldRef* TokenFieldRef(stExprToken& token);
const stFieldRef* TokenFieldRef(const stExprToken& token);
// The token is a field reference.
bool IsFieldRefToken(const stExprToken& token);
