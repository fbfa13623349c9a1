#include <string>

#include "templates/engine/CTemplate.h"
#include "templates/engine/TemplateFiles.h"
#include "templates/report/DocumentWrite.h"
#include "templates/report/ReportFolders.h"
#include "templates/report/TemplateMode.h"
#include "templates/tables/CFieldSet.h"

std::u16string CFieldSet::RunTemplate(std::u16string_view path, TemplateOutputMode mode) {
  std::string text;
  const bool read =
      mode == TemplateMode::kRtf ? ReadRtfFileBytesW(path, text) : ReadFileBytesW(path, text);
  if (!read) return {};
  CTemplate document;
  document.Run(text, mode);
  const std::string filled = document.Fill();
  const std::u16string folder = ReportDocumentsFolder();
  if (folder.empty()) return {};
  return WriteNewDocument(folder, document.DocumentName(std::u16string()), DocumentExtension(mode),
                          filled);
}
