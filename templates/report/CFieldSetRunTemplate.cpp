#include <string>

#include "templates/report/DocumentWrite.h"
#include "templates/report/FilledTemplate.h"
#include "templates/report/ReportFolders.h"
#include "templates/report/TemplateMode.h"
#include "templates/tables/CFieldSet.h"

std::u16string CFieldSet::RunTemplate(std::u16string_view path, TemplateOutputMode mode) {
  FilledTemplate filled;
  if (!FillTemplateFile(path, mode, filled)) return {};
  const std::u16string folder = ReportDocumentsFolder();
  if (folder.empty()) return {};
  return WriteNewDocument(folder, filled.name, DocumentExtension(mode), filled.text);
}
