#include "templates/expressions/ExprFieldProvider.h"

#include "templates/expressions/stFieldRef.h"

namespace {

ExprFieldProvider*& Installed() {
  static ExprFieldProvider* provider = nullptr;
  return provider;
}

}  // namespace

void InstallFieldProvider(ExprFieldProvider* provider) { Installed() = provider; }

ExprFieldProvider* InstalledFieldProvider() { return Installed(); }

CJValue CallFieldProvider(const stFieldRef& ref, CExprContext& context) {
  if (Installed() == nullptr) return ref.cachedValue;
  stFieldRef copy(ref);
  return Installed()->Provide(copy, context);
}
