#pragma once

#include <memory>

namespace platform {
class MessagePresenter;
}

// A presenter that shows each box as an application-modal QMessageBox without an owner, with
// the buttons, icon and default button of its flags; a system-modal box also stays on top.
std::shared_ptr<platform::MessagePresenter> MakeDialogPresenter();
