/*
 * Rebuilds the lists of report and form templates from the template folders, and fills one
 * template into a new document in the base's data folder. OpenBase runs ReloadTemplates after
 * setting the folder texts, since both the scan of "Dot/" and the documents depend on the data
 * folder text.
 */
#include <string>

#include "core/text/PathText.h"
#include "templates/report/DocumentWrite.h"
#include "templates/report/FilledTemplate.h"
#include "templates/report/MakeDocumentPath.h"
#include "templates/report/TemplateScan.h"
#include "templates/tables/CFieldSet.h"

int32_t CFieldSet::ReloadTemplates() {
  reportTemplates.clear();
  formTemplates.clear();
  int32_t count = 0;
  // Without a data folder "Dot/" would name a folder of the working directory.
  const std::u16string& dataFolder = openBase.folderTexts[COpenBase::kDataFolderText];
  if (!dataFolder.empty()) count += ScanTemplateFolder(dataFolder + u"Dot/");
  for (const std::u16string& folder : openBase.templateFolders) {
    if (!folder.empty()) count += ScanTemplateFolder(FileInFolder(folder, u""));
  }
  return count;
}

int32_t CFieldSet::ScanTemplateFolder(std::u16string_view folder) {
  return ScanReportTemplateFolder(folder, reportTemplates, formTemplates, BaseCatalogueScanRules());
}

// An empty result stands for failure: with no data folder, or a template that could not be filled,
// no document is written.
std::u16string CFieldSet::MakeDocument(std::u16string_view path, TemplateOutputMode mode) {
  const std::u16string& folder = openBase.folderTexts[COpenBase::kDataFolderText];
  if (folder.empty()) return {};
  FilledTemplate filled;
  if (!FillTemplateFile(path, mode, filled)) return {};
  return WriteNewDocument(folder, filled.name, DocumentExtension(mode), filled.text,
                          kBaseDocumentCaption);
}
