#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/Http.h"

class IDownloadDlg;

// One download of a file from the maker's web host: filled by DownloadWithProgress, read by the
// worker thread. The worker writes `succeeded` before it ends; it is read after the join.
struct DownloadJob {
  IDownloadDlg* dialog = nullptr;  // shows the progress; set by the dialog's start
  uint32_t size = 0;               // expected bytes; 0: the server's Content-Length
  std::string url;                 // the base address followed by the encoded remote name
  std::string caFile;              // an extra PEM file of trusted authorities; empty: the system's
  std::u16string targetPath;       // where the file goes (system name)
  std::atomic<bool> cancel{false};  // set by Cancel; the transfer stops within about a second
  bool succeeded = false;          // the target holds exactly the downloaded bytes
  bool started = false;            // the worker thread was started
  platform::HttpDownloadResult result;  // how the transfer ended (its bytes already let go)
  bool writeFailed = false;        // the bytes arrived but the target could not be written
};
