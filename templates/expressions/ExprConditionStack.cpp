#include "templates/expressions/ExprConditionStack.h"

bool ExprCondAllTrue(const std::vector<bool>& stack) {
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    if (!*it) return false;
  }
  return true;
}

bool ExprCondToggleTop(std::vector<bool>& stack) {
  if (stack.empty()) return true;
  stack.back() = !stack.back();
  return stack.back();
}

void ExprConditionStack::PushCondition(bool truth) {
  entries_.push_back(truth);
  output_ = ExprCondAllTrue(entries_);
}

void ExprConditionStack::PopCondition() {
  if (!entries_.empty()) entries_.pop_back();
  output_ = ExprCondAllTrue(entries_);
}

void ExprConditionStack::ToggleTop() {
  ExprCondToggleTop(entries_);
  output_ = ExprCondAllTrue(entries_);
}
