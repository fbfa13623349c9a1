#pragma once

#include <memory>

namespace platform {
class MessagePresenter;
}

// The program's answers to the platform layer's questions: message boxes as QMessageBox, fonts
// chosen with QFontDialog, and the screen resolution of the primary screen.

// A presenter that shows each box as an application-modal QMessageBox without an owner.
std::shared_ptr<platform::MessagePresenter> MakeDialogPresenter();

// Installs the font chooser (QFontDialog) and the resolution source (the primary screen's
// logical DPI) for the whole process.
void InstallDialogSeams();
