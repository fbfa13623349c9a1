#pragma once

#include "core/store/CJValue.h"

class CExprContext;
struct stFieldRef;

// What answers the field references of expressions: the program's chart fields install
// theirs; tests install their own. GUI thread only.
class ExprFieldProvider {
 public:
  virtual ~ExprFieldProvider() = default;
  // The value of `ref` (a copy the provider may change) in `context`, whose output flags it
  // may set.
  virtual CJValue Provide(stFieldRef& ref, CExprContext& context) = 0;
};

// Installs `provider` (null for none: references then give their cached value).
void InstallFieldProvider(ExprFieldProvider* provider);
// The installed provider; null when none is.
ExprFieldProvider* InstalledFieldProvider();
// Hands a copy of `ref` and the context to the installed provider and returns its value.
CJValue CallFieldProvider(const stFieldRef& ref, CExprContext& context);
