#pragma once

// Test builds only (VELMORA_TEST_SEAMS): the presenter that answers boxes from the environment.

#include <memory>
#include <string>
#include <vector>

namespace platform {
class MessagePresenter;
}

// The answers of a comma-separated list ("6,6"); empty items are skipped, one that is no
// number answers 0.
std::vector<int> ParseScriptedAnswers(const std::string& list);

// One line of the box log: flags as 0x%X, caption and text, separated by tabs, with "\\", tab
// and line feed written as "\\\\", "\\t" and "\\n"; UTF-8, ending in a line feed.
std::string ScriptedLogLine(std::u16string_view text, std::u16string_view caption, unsigned flags);

// The presenter of VELMORA_SCRIPTED_ANSWERS and VELMORA_SCRIPTED_LOG; none while the first is
// unset.
std::shared_ptr<platform::MessagePresenter> MakeScriptedAnswersPresenter();
