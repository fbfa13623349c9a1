#pragma once

// A shell opener for tests: records every address it is asked to open and answers from its
// script, starting nothing. Installed for its own lifetime; test programs only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ShellOpen.h"

namespace testsupport {

class RecordingShellOpener : public platform::ShellOpener {
 public:
  // Answers every open with `answer`.
  explicit RecordingShellOpener(bool answer = true)
      : answer_(answer),
        previous_(platform::SetShellOpener(
            std::shared_ptr<platform::ShellOpener>(this, [](platform::ShellOpener*) {}))) {}
  ~RecordingShellOpener() override { platform::SetShellOpener(previous_); }
  RecordingShellOpener(const RecordingShellOpener&) = delete;
  RecordingShellOpener& operator=(const RecordingShellOpener&) = delete;

  bool Open(std::u16string_view url) override {
    urls_.emplace_back(url);
    return answer_;
  }

  // Every address asked for, in order.
  const std::vector<std::u16string>& Urls() const { return urls_; }

 private:
  bool answer_;
  std::vector<std::u16string> urls_;
  std::shared_ptr<platform::ShellOpener> previous_;
};

}  // namespace testsupport
