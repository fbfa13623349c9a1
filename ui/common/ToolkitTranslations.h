#pragma once

// Loads the toolkit's own Russian texts ("qtbase_ru.qm" of the toolkit's translations folder)
// into the running application, so that standard buttons, dialogs and context menus read in
// Russian; false (and the English texts kept) when the file is missing.
bool InstallToolkitTranslations();
