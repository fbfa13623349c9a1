#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "templates/expressions/ExprConditionStack.h"

// What a template shows its expressions: the condition stack with its output flag, which the
// condition function and statements change, and its own copy of the ALIAS statement's aliases,
// which the compiler of its expressions reads. The template engine's template derives from it.
class CExprOwner {
 public:
  virtual ~CExprOwner() = default;

  // The template's condition stack.
  ExprConditionStack& Conditions() { return conditions_; }
  const ExprConditionStack& Conditions() const { return conditions_; }
  // Alias name (exact case) to the packed name key (enS) it stands for.
  std::map<std::u16string, uint32_t>& Aliases() { return aliases_; }
  const std::map<std::u16string, uint32_t>& Aliases() const { return aliases_; }

 private:
  ExprConditionStack conditions_;
  std::map<std::u16string, uint32_t> aliases_;
};
