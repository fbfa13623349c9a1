#pragma once

#include <memory>

// What the report export needs of the program's windows; the program installs it at start-up.
class IReportHost {
 public:
  virtual ~IReportHost() = default;
  // True when a printer is set up and its page orientation is landscape.
  virtual bool PrinterIsLandscape() = 0;
  // Index of the active record window among the open ones (0 when none is active).
  virtual int ActiveRecordIndex() = 0;
  // Number of open record windows.
  virtual int OpenRecordCount() = 0;
};

// Installs the process's host (none: portrait, the first record); gives the previous one.
std::shared_ptr<IReportHost> SetReportHost(std::shared_ptr<IReportHost> host);

// The installed host; null when none.
std::shared_ptr<IReportHost> ReportHost();
