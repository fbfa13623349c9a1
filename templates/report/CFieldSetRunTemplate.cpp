/*
 * Turns a template file into a document on disk: FillTemplateFile gives the text and name,
 * WriteNewDocument picks a free numbered path and writes it. The path is returned, or an empty
 * text when a step fails.
 */
#include <string>

#include "core/files/FileSave.h"
#include "core/text/Format.h"
#include "core/memory/StoreLock.h"
#include "platform/MessageBox.h"

#include "templates/report/DocumentWrite.h"
#include "templates/report/FilledTemplate.h"
#include "templates/report/ReportFolders.h"
#include "templates/report/TemplateMode.h"
#include "templates/tables/CFieldSet.h"

std::u16string CFieldSet::RunTemplate(std::u16string_view path, TemplateOutputMode mode) {
  FilledTemplate filled;
  if (!FillTemplateFile(path, mode, filled)) return {};
  const std::u16string folder = ReportDocumentsFolder();
  const std::u16string documents = UserDocumentsFolder();
  if (folder.empty()) {
    // With no folder to write to, the failure box names the intended place, or just the document
    // name when the user has no documents folder.
    ShowSaveFailure(documents.empty() ? filled.name : documents + filled.name);
    return {};
  }
  std::u16string written =
      WriteNewDocument(folder, filled.name, DocumentExtension(mode), filled.text);
  // A document that could not go to the documents folder is shown where it went.
  if (!written.empty() && folder != documents) {
    ShowMessageOutsideStoreLock(
        FormatText(u"Папка документов %s недоступна.\nДокумент записан в файл\n%s",
                   documents, written),
        u"Velmora", platform::MB_ICONINFORMATION);
  }
  return written;
}
