#include "core/WaitCursor.h"

#include <mutex>
#include <utility>

namespace {

struct WaitState {
  std::mutex mutex;
  CWaitCursor::Hook hook;
  int depth = 0;
};

WaitState& State() {
  static WaitState state;
  return state;
}

void Notify(int step) {
  WaitState& state = State();
  CWaitCursor::Hook hook;
  {
    std::lock_guard lock(state.mutex);
    const bool edge = step > 0 ? state.depth++ == 0 : --state.depth == 0;
    if (!edge) return;
    hook = state.hook;
  }
  if (hook) hook(step > 0);
}

}  // namespace

CWaitCursor::CWaitCursor() { Notify(1); }

CWaitCursor::~CWaitCursor() { Notify(-1); }

CWaitCursor::Hook CWaitCursor::SetHook(Hook hook) {
  WaitState& state = State();
  std::lock_guard lock(state.mutex);
  std::swap(state.hook, hook);
  return hook;
}
