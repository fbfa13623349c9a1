#include "core/store/RecordShortName.h"

#include <mutex>
#include <utility>

namespace {

struct HookState {
  std::mutex mutex;
  RecordShortNameHook hook;
};

HookState& State() {
  static HookState state;
  return state;
}

}  // namespace

RecordShortNameHook SetRecordShortNameHook(RecordShortNameHook hook) {
  HookState& state = State();
  std::lock_guard lock(state.mutex);
  std::swap(state.hook, hook);
  return hook;
}

std::u16string RecordShortName(uint32_t handle) {
  RecordShortNameHook hook;
  {
    std::lock_guard lock(State().mutex);
    hook = State().hook;
  }
  return hook ? hook(handle) : std::u16string();
}
