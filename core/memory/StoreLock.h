#pragma once

#include <string_view>

// The one re-entrant lock of the value store; the update client and the updater take it too.
// It exists from its first use to the end of the process (it is never destroyed), so late
// destructors of other globals can still take it. Meets BasicLockable (std::lock_guard,
// std::unique_lock, std::condition_variable_any).
class StoreLock {
 public:
  // The process's store lock.
  static StoreLock& Instance();

  // Enters the lock; the thread that holds it may enter again.
  void lock();
  // Leaves the lock; after the outermost leave, boxes raised meanwhile on this thread are shown.
  void unlock();

  // How many times the calling thread holds the lock (0: not at all).
  static int Depth();

  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

 private:
  StoreLock() = default;
  ~StoreLock() = default;
};

// Holds the store lock for its lifetime.
class StoreLockGuard {
 public:
  StoreLockGuard() { StoreLock::Instance().lock(); }
  ~StoreLockGuard() { StoreLock::Instance().unlock(); }
  StoreLockGuard(const StoreLockGuard&) = delete;
  StoreLockGuard& operator=(const StoreLockGuard&) = delete;
};

// Shows a message box, but never while the calling thread holds the store lock: then the box is
// kept and shown right after the outermost release (and 0 is returned); otherwise it is shown
// at once and its answer returned.
int ShowMessageOutsideStoreLock(std::u16string_view text, std::u16string_view caption,
                                unsigned flags);
