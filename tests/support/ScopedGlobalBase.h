#pragma once

#include "astro/records/CRecordBase.h"

namespace testsupport {

// Installs a record base as the global one for the lifetime of the object, then puts the previous
// one back, so no global is left pointing at a base that has gone.
class ScopedGlobalBase {
 public:
  explicit ScopedGlobalBase(CRecordBase& base) : previous_(CRecordBase::Global()) {
    CRecordBase::SetGlobal(&base);
  }
  ~ScopedGlobalBase() { CRecordBase::SetGlobal(previous_); }
  ScopedGlobalBase(const ScopedGlobalBase&) = delete;
  ScopedGlobalBase& operator=(const ScopedGlobalBase&) = delete;

 private:
  CRecordBase* previous_;
};

}  // namespace testsupport
