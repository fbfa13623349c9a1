#pragma once

#include <string>

class CFileDescriptor;

// The full path of a new document: `mask` (blanks trimmed, every "." and "\"" removed, every ":"
// removed unless it starts with "/", which makes it absolute) under `folder`, followed by the
// first free number "001" to "999", "." and `extension`; "\" and "/" both separate folders and the
// result uses "/". The mask's folders are made. Empty when they cannot be made. With all 999
// numbers taken the warning "Directory … is full" is shown and the base name followed by "LST."
// and the extension is returned; that file is to be overwritten.
// With `created`, each numbered candidate is created exclusively (mode 0666 less the umask) and
// the new file is handed over open for writing; a name that appears meanwhile is skipped, and a
// create that fails for another reason gives an empty text. The LST name is never created here
// (`created` stays closed).
std::u16string MakeDocumentPath(std::u16string folder, std::u16string mask,
                                std::u16string_view extension, CFileDescriptor* created = nullptr);
