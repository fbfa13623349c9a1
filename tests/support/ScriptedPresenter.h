#pragma once

// A message-box presenter for tests: records every box and answers from its script.
// Installed for its own lifetime; test programs only.

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/MessageBox.h"

namespace testsupport {

// One box that the code under test asked for.
struct AskedBox {
  std::u16string text;
  std::u16string caption;
  unsigned flags = 0;

  unsigned Icon() const { return flags & platform::MB_ICONMASK; }
};

class ScriptedPresenter : public platform::MessagePresenter {
 public:
  ScriptedPresenter() : scope_(*this) {}

  // Answers the next boxes in this order; when the script runs out, the first button answers.
  void Script(std::vector<int> answers) {
    std::lock_guard lock(mutex_);
    answers_.assign(answers.begin(), answers.end());
  }

  // Runs `action` inside every Show, before it answers (on the thread that asks).
  void OnShow(std::function<void(const AskedBox&)> action) {
    std::lock_guard lock(mutex_);
    onShow_ = std::move(action);
  }

  int Show(std::u16string_view text, std::u16string_view caption, unsigned flags) override {
    AskedBox box{std::u16string(text), std::u16string(caption), flags};
    std::function<void(const AskedBox&)> action;
    int answer = platform::FirstButtonOf(flags);
    {
      std::lock_guard lock(mutex_);
      asked_.push_back(box);
      action = onShow_;
      if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
      }
    }
    if (action) action(box);
    return answer;
  }

  // Every box asked so far, in order.
  std::vector<AskedBox> Asked() const {
    std::lock_guard lock(mutex_);
    return asked_;
  }

  void Clear() {
    std::lock_guard lock(mutex_);
    asked_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<AskedBox> asked_;
  std::deque<int> answers_;
  std::function<void(const AskedBox&)> onShow_;
  platform::ScopedMessagePresenter scope_;
};

}  // namespace testsupport
