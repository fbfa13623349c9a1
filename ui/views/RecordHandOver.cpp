#include "ui/views/RecordHandOver.h"

#include "astro/records/CPersonRecord.h"
#include "ui/app/CMainFrame.h"

void OpenInNewRecordWindow(const CPersonRecord& record, const CRecordBase& base,
                           CPersonRecord& copy) {
  CMainFrame* frame = MainFrame();
  if (frame == nullptr) return;
  copy.Assign(record);
  copy.Chart.Name = record.Name(base);
  copy.NameIndex = -1;
  frame->PendingLine().clear();
  frame->SetPendingRecord(&copy);
  frame->OnNewRecord();
}
