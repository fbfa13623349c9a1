#include "core/DownloadHook.h"

#include <mutex>
#include <utility>

namespace {

struct HookState {
  std::mutex mutex;
  DownloadHook hook;
};

HookState& State() {
  static HookState state;
  return state;
}

}  // namespace

DownloadHook SetDownloadHook(DownloadHook hook) {
  HookState& state = State();
  std::lock_guard lock(state.mutex);
  std::swap(state.hook, hook);
  return hook;
}

int DownloadFile(std::u16string_view remoteName, std::u16string_view targetPath, uint32_t size) {
  DownloadHook hook;
  {
    std::lock_guard lock(State().mutex);
    hook = State().hook;
  }
  return hook ? hook(remoteName, targetPath, size) : 1;
}
