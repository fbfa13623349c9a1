#include "ui/app/FrameReportHost.h"

#include "ui/app/CMainFrame.h"
#include "ui/views/OpenViews.h"

bool FrameReportHost::PrinterIsLandscape() {
  const CMainFrame* frame = MainFrame();
  return frame != nullptr && frame->PrinterIsLandscape();
}

int FrameReportHost::ActiveRecordIndex() {
  const int index = ActiveViewIndex();
  return index >= 0 && index < OpenViewCount() ? index : 0;
}

int FrameReportHost::OpenRecordCount() { return int(GroupViews().size()); }

void InstallFrameReportHost() { SetReportHost(std::make_shared<FrameReportHost>()); }
