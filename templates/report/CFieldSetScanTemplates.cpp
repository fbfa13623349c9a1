/*
 * Rebuilds both template lists from the template folders and returns the number of entries made.
 */
#include "templates/report/ReportFolders.h"
#include "templates/report/TemplateScan.h"
#include "templates/tables/CFieldSet.h"

int CFieldSet::ScanTemplates() {
  // Cleared first, since the folder scan only appends and a second scan would otherwise list each
  // template twice.
  reportTemplates.clear();
  formTemplates.clear();
  int count = 0;
  for (const std::u16string& folder : ReportTemplateFolders()) {
    count += ScanReportTemplateFolder(folder, reportTemplates, formTemplates);
  }
  return count;
}
