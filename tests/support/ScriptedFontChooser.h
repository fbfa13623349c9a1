#pragma once

// A font chooser for tests: answers every font question from its script and records what it
// was offered. Install it with platform::SetFontChooser; test programs only.

#include <optional>
#include <vector>

#include "platform/FontChooser.h"

namespace testsupport {

class ScriptedFontChooser : public platform::FontChooser {
 public:
  // A chooser that cancels.
  ScriptedFontChooser() = default;
  // A chooser that confirms `answer`.
  explicit ScriptedFontChooser(const platform::FontChoice& answer) : answer_(answer) {}
  std::optional<platform::FontChoice> Choose(const platform::FontChoice& initial) override {
    offered.push_back(initial);
    return answer_;
  }
  std::vector<platform::FontChoice> offered;  // every font offered, in order

 private:
  std::optional<platform::FontChoice> answer_;
};

}  // namespace testsupport
