/*
 * Keeps the journal switch in a function-local static, initially off, and forwards the access
 * level to the global field set, which owns it.
 */
#include "templates/tables/RecordBaseState.h"

#include "templates/tables/CFieldSet.h"

namespace {

bool& Suspended() {
  static bool suspended = false;
  return suspended;
}

}  // namespace

bool JournalSuspended() { return Suspended(); }
void SetJournalSuspended(bool suspended) { Suspended() = suspended; }
int32_t CurrentAccessLevel() { return GlobalFieldSet().accessLevel; }
void SetCurrentAccessLevel(int32_t level) { GlobalFieldSet().accessLevel = level; }
