#pragma once

#include <string_view>

// Makes sure the file at `path` (the system's form of a name) exists, bringing it back from its
// backup (BackupName of core/files/FileBackup.h) when it is missing. True when the file exists: it was
// there (nothing else happens) or the backup was copied to it. The copy never replaces a file
// and leaves nothing behind when it fails. With `showMessages` a warning box captioned
// "Восстановление файла" tells about a restore, a failed copy, or a missing backup; without it
// nothing is shown.
bool RestoreFromBackup(std::u16string_view path, bool showMessages);
