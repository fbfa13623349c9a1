#pragma once

#include <string>
#include <string_view>

#include "templates/report/MakeDocumentPath.h"

// Writes `bytes` as a new document named by MakeDocumentPath (folder, mask, extension): a
// numbered name is created exclusively, written and synced to disk; the last name "…LST." is
// replaced through the checked save, its previous document kept as the backup. Gives the
// document's path, or an empty text when nothing was written: no partial file stays and the
// box of a failed save (ShowSaveFailure) names the path that could not be written.
// `fullFolderCaption` captions the warning of a full folder.
std::u16string WriteNewDocument(std::u16string folder, std::u16string mask,
                                std::u16string_view extension, std::string_view bytes,
                                std::u16string_view fullFolderCaption = kReportDocumentCaption);
