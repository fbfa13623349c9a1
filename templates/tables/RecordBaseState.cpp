#include "templates/tables/RecordBaseState.h"

namespace {

struct RecordBaseState {
  bool journalSuspended = false;
  int32_t accessLevel = 0;
};

RecordBaseState& State() {
  static RecordBaseState state;
  return state;
}

}  // namespace

bool JournalSuspended() { return State().journalSuspended; }
void SetJournalSuspended(bool suspended) { State().journalSuspended = suspended; }
int32_t CurrentAccessLevel() { return State().accessLevel; }
void SetCurrentAccessLevel(int32_t level) { State().accessLevel = level; }
