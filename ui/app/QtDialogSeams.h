#pragma once

#include "ui/common/ToolkitTranslations.h"

// The program's answers to the platform layer's questions: fonts chosen with QFontDialog and
// the screen resolution of the primary screen; and its dialogs: modal runs as QDialog::exec,
// places chosen in the city atlas. Message boxes: ui/common/DialogPresenter.h; the toolkit's
// Russian texts: ui/common/ToolkitTranslations.h.

// Installs the font chooser (QFontDialog), the resolution source (the primary screen's logical
// DPI), the dialog provider (QDialog::exec) and the place chooser (the city atlas) for the
// whole process.
void InstallDialogSeams();
