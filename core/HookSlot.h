#pragma once

#include <mutex>
#include <utility>

// A process-wide hook that a higher layer installs and a lower layer calls: swapped and read
// under a mutex of its own, called by the reader outside it.
template <class Function>
class HookSlot {
 public:
  // Installs hook; gives the previous one.
  Function Swap(Function hook) {
    std::lock_guard lock(mutex_);
    std::swap(hook_, hook);
    return hook;
  }
  // A copy of the installed hook (empty when none).
  Function Get() const {
    std::lock_guard lock(mutex_);
    return hook_;
  }

 private:
  mutable std::mutex mutex_;
  Function hook_;
};
