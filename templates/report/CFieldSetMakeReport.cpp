/*
 * Makes the list or single-record report from a template and opens the finished document. A
 * template is looked up by title in the scanned list; if it is missing, one download is offered
 * and the folders are scanned again. RunTemplate then fills and writes the document, and the path
 * it returns goes to the shell.
 */
#include <memory>
#include <string>

#include "core/WaitCursor.h"
#include "core/memory/StoreLock.h"
#include "core/text/CodePage1251.h"
#include "core/text/Format.h"
#include "platform/MessageBox.h"
#include "platform/OsPath.h"
#include "platform/ShellOpen.h"
#include "templates/report/IReportHost.h"
#include "templates/report/TemplateDownload.h"
#include "templates/report/TemplateInfo.h"
#include "templates/tables/CFieldSet.h"

void CFieldSet::MakeReport(bool list) {
  CWaitCursor wait;
  const std::shared_ptr<IReportHost> host = ReportHost();
  const std::u16string_view title =
      list ? u"List_Port" : (host && host->PrinterIsLandscape() ? u"Rec_Land" : u"Rec_Port");
  CFieldSet& global = GlobalFieldSet();
  // A list starts from record 0; a single report takes the active window's index, or 0 without a
  // host.
  global.SetRecordPosition(list || !host ? 0 : host->ActiveRecordIndex());

  if (reportTemplates.empty()) ScanTemplates();
  const TemplateInfo* info = FindTemplateByTitle(reportTemplates, title);
  if (info == nullptr) {
    if (!OfferTemplateDownload(title)) return;
    // The rescan empties the lists and frees their entries, so the lookup is repeated afterwards.
    ScanTemplates();
    info = FindTemplateByTitle(reportTemplates, title);
    if (info == nullptr) return;
  }
  // Path and mode are copied out because the entry belongs to reportTemplates and dies with a
  // rescan.
  const std::u16string path = FromCp1251(info->path);
  const TemplateMode mode = info->mode;

  std::u16string document;
  if (list) {
    const OpenRecordWalkScope walk(host ? host->OpenRecordCount() : 0);
    document = RunTemplate(path, mode);
    global.SetRecordPosition(0);
  } else {
    document = RunTemplate(path, mode);
  }
  // An empty path means that no document was written, so there is nothing to open.
  if (document.empty() || platform::ShellOpen(document)) return;
  // Nothing took the document: its place is shown, so that the work is not lost from sight.
  ShowMessageOutsideStoreLock(
      FormatText(u"Документ сохранен в файле\n%s\nНи одна программа не открыла его.",
                 platform::ShownPath(document)),
      u"Velmora", platform::MB_ICONINFORMATION);
}
