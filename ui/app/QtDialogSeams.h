#pragma once

// The program's answers to the platform layer's questions: fonts chosen with QFontDialog and
// the screen resolution of the primary screen; and its dialogs: modal runs as QDialog::exec,
// places chosen in the city atlas. Message boxes: ui/common/DialogPresenter.h.

// Installs the font chooser (QFontDialog), the resolution source (the primary screen's logical
// DPI), the dialog provider (QDialog::exec) and the place chooser (the city atlas) for the
// whole process.
void InstallDialogSeams();

// Loads the toolkit's own Russian texts ("qtbase_ru.qm" of the toolkit's translations folder)
// into the running application, so that standard buttons, dialogs and context menus read in
// Russian; false (and the English texts kept) when the file is missing.
bool InstallToolkitTranslations();
