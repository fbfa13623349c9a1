#pragma once

#include <string>
#include <string_view>

class CFileDescriptor;

// Captions of the full-folder warning: the report export's documents and a record base's.
inline constexpr std::u16string_view kReportDocumentCaption = u"Ошибка создания документа";
inline constexpr std::u16string_view kBaseDocumentCaption = u"Ошибка создания имени файла";

// The full path of a new document: `mask` (blanks trimmed, every "." and "\"" removed, every ":"
// removed unless it starts with "/", which makes it absolute) under `folder`, followed by the
// first free number "001" to "999", "." and `extension`; "\" and "/" both separate folders and the
// result uses "/". The mask's folders are made. Empty when they cannot be made. With all 999
// numbers taken the warning "Directory … is full" is shown (captioned `fullFolderCaption`, after
// the store lock is released) and the base name followed by "LST." and the extension is
// returned; that file is to be overwritten.
// With `created`, each numbered candidate is created exclusively (mode 0666 less the umask) and
// the new file is handed over open for writing; a name that appears meanwhile is skipped, and a
// create that fails for another reason gives an empty text. The LST name is never created here
// (`created` stays closed).
std::u16string MakeDocumentPath(std::u16string folder, std::u16string mask,
                                std::u16string_view extension, CFileDescriptor* created = nullptr,
                                std::u16string_view fullFolderCaption = kReportDocumentCaption);

// The record base's naming: with `check`, MakeDocumentPath (nothing created) with the base's
// caption. Without it neither the folders nor the numbered names are looked at: the warning is
// shown at once and the base name followed by "LST." and the extension is returned.
std::u16string MakeDocumentPathEx(std::u16string folder, std::u16string mask,
                                  std::u16string_view extension, bool check);
