#include "templates/expressions/ExprRecordWalk.h"

namespace {

ExprRecordWalk*& Installed() {
  static ExprRecordWalk* walk = nullptr;
  return walk;
}

}  // namespace

ExprRecordWalk* InstalledRecordWalk() { return Installed(); }

void InstallRecordWalk(ExprRecordWalk* walk) { Installed() = walk; }
