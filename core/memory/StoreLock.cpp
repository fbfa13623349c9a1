/*
 * Guards the store with one recursive mutex and holds message boxes back while their thread is
 * inside it. A box raised under the lock is queued by thread id; that thread's outermost unlock()
 * takes its queue and shows the boxes in order, or posts them. The thread-local depth and pending
 * flag need no lock, but the queue map has a mutex of its own, because it is emptied after the
 * store mutex has been released.
 */
#include "core/memory/StoreLock.h"

#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/MessageBox.h"
#include "platform/PostedMessageBox.h"

namespace {

struct PendingBox {
  std::u16string text;
  std::u16string caption;
  unsigned flags;
};

// Everything behind the lock; made on first use and never destroyed.
struct LockState {
  std::recursive_mutex mutex;
  std::mutex pendingMutex;
  std::unordered_map<std::thread::id, std::vector<PendingBox>> pending;
};

LockState& State() {
  // Placement new into static bytes leaves no destructor to run at process end.
  alignas(LockState) static unsigned char storage[sizeof(LockState)];
  static LockState* state = new (storage) LockState();
  return *state;
}

thread_local int t_depth = 0;
thread_local bool t_hasPending = false;

void ShowPendingBoxes() {
  LockState& state = State();
  std::vector<PendingBox> boxes;
  {
    std::lock_guard guard(state.pendingMutex);
    auto found = state.pending.find(std::this_thread::get_id());
    if (found == state.pending.end()) return;
    // Taken out first, so pendingMutex is free while a box waits for its answer.
    boxes = std::move(found->second);
    state.pending.erase(found);
  }
  t_hasPending = false;
  // Off the box thread a box is posted there, so that no window is made on a worker.
  const bool post = platform::MustPostMessageBoxes();
  for (const PendingBox& box : boxes) {
    if (post) {
      platform::PostMessageBox(std::u16string(box.text), std::u16string(box.caption), box.flags);
    } else {
      platform::ShowMessageBox(box.text, box.caption, box.flags);
    }
  }
}

}  // namespace

StoreLock& StoreLock::Instance() {
  static StoreLock lock;  // holds nothing itself; its state lives in State()
  return lock;
}

void StoreLock::lock() {
  State().mutex.lock();
  ++t_depth;
}

void StoreLock::unlock() {
  --t_depth;
  State().mutex.unlock();
  // Checked after the mutex is released; an inner unlock (depth 2 to 1) shows nothing.
  if (t_depth == 0 && t_hasPending) ShowPendingBoxes();
}

int StoreLock::Depth() { return t_depth; }

int ShowMessageOutsideStoreLock(std::u16string_view text, std::u16string_view caption,
                                unsigned flags) {
  if (t_depth == 0) return platform::ShowMessageBox(text, caption, flags);
  LockState& state = State();
  std::lock_guard guard(state.pendingMutex);
  state.pending[std::this_thread::get_id()].push_back(
      PendingBox{std::u16string(text), std::u16string(caption), flags});
  t_hasPending = true;
  return 0;
}
