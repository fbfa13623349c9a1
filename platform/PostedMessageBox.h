#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

// What the answer of a posted box goes to; it runs where the box was shown.
using MessageBoxCompletion = std::function<void(int answer)>;

// Carries work to the thread that shows message boxes (the GUI thread).
class MessageBoxPoster {
 public:
  virtual ~MessageBoxPoster() = default;
  // Queues `work` to run on the box thread; returns at once.
  virtual void Post(std::function<void()> work) = 0;
  // True when the calling thread is the box thread.
  virtual bool OnBoxThread() const = 0;
};

// Shows a box through ShowMessageBox on the box thread and calls `completion` there with the
// answer; returns at once. Without a poster, box and completion run at once on the caller.
// Callable from any thread.
void PostMessageBox(std::u16string text, std::u16string caption, unsigned flags,
                    MessageBoxCompletion completion = {});

// True when a poster is installed and the calling thread is not its box thread.
bool MustPostMessageBoxes();

// Installs the poster of the whole process (none: boxes run on the caller).
void SetMessageBoxPoster(std::shared_ptr<MessageBoxPoster> poster);

// A poster to the thread of the running QCoreApplication, through its event loop.
std::shared_ptr<MessageBoxPoster> MakeQtMessageBoxPoster();

}  // namespace platform
