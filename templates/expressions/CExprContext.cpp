/*
 * Keeps the operands of one evaluation in a vector addressed by the index of its top, so popping
 * and cutting move only that index. The expression must outlive the context, which holds a pointer
 * to its source text.
 */
#include "templates/expressions/CExprContext.h"

#include "templates/expressions/CExpression.h"

CExprContext::CExprContext(const CExpression& expression, uint8_t callerFlag,
                           uint32_t callerWord1, uint32_t callerWord2, const stNode* node,
                           StreamItems items, int32_t from, int32_t to)
    : stack_(kStackStep, EmptyValue()),
      owner_(expression.Owner()),
      source_(&expression.SourceText()),
      callerFlag_(callerFlag),
      callerWord1_(callerWord1),
      callerWord2_(callerWord2),
      node_(node),
      items_(items),
      from_(from),
      to_(to) {}

void CExprContext::GrowStack() {
  // With 50 values, a top of 49 makes the stack grow to 100 before the push.
  if (top_ >= Capacity() - 1) stack_.resize(stack_.size() + kStackStep, EmptyValue());
}

void CExprContext::Push(const CJValue& value) {
  GrowStack();
  stack_[std::size_t(++top_)] = value;
}

CJValue CExprContext::Pop() {
  if (top_ < 0) return EmptyValue();
  return stack_[std::size_t(top_--)];
}

void CExprContext::CutTo(int32_t top) {
  if (top < top_) top_ = top < -1 ? -1 : top;
}
