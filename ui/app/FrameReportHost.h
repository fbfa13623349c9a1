#pragma once

#include <memory>

#include "templates/report/IReportHost.h"

// The report export's view of the program: the main frame's printer and the open record
// windows.
class FrameReportHost : public IReportHost {
 public:
  // True when the main frame has a printer whose page is landscape (orientation 2).
  bool PrinterIsLandscape() override;
  // The active record window's index, 0 when none is active.
  int ActiveRecordIndex() override;
  // Number of the record windows the list report walks: those that take part in group work.
  int OpenRecordCount() override;
};

// Installs a FrameReportHost as the process's report host.
void InstallFrameReportHost();
