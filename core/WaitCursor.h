#pragma once

#include <functional>

// Shows the wait cursor while a long operation runs, through the hook the program installs
// (nothing is shown without one). Nested objects keep it shown until the outermost goes.
class CWaitCursor {
 public:
  // Called with true when the cursor is to show the wait form, with false when it is to return.
  using Hook = std::function<void(bool waiting)>;

  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;

  // Installs the process's hook (none: no cursor is shown); gives the previous one.
  static Hook SetHook(Hook hook);
};
