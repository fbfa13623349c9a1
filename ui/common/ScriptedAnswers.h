#pragma once

#include <memory>

namespace platform {
class MessagePresenter;
}

// The presenter a program shows its message boxes with: `presenter` itself; or, in a build made
// with VELMORA_TEST_SEAMS and while VELMORA_SCRIPTED_ANSWERS holds a comma-separated list of
// answers ("6,6"), one that answers the boxes from that list in order and appends each box's
// flags, caption and text as one line to the file named by VELMORA_SCRIPTED_LOG. With a log
// file the order is shared by every program that writes to it: the n-th box logged there takes
// the n-th answer; past the end of the list the first button answers.
std::shared_ptr<platform::MessagePresenter> ProgramPresenter(
    std::shared_ptr<platform::MessagePresenter> presenter);
