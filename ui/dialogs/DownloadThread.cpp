/*
 * Carries out one download: prepares the folder, fetches the file into memory, saves it and
 * records the outcome in the job. The dialog is reached only through PostProgress and PostEnd.
 */
#include "ui/dialogs/DownloadThread.h"

#include <utility>

#include "core/files/FileSave.h"
#include "core/files/Folders.h"
#include "platform/Http.h"
#include "ui/dialogs/DownloadJob.h"
#include "ui/dialogs/IDownloadDlg.h"

namespace {

// The agent the requests name.
constexpr const char* kAgent = "Velmora";

}  // namespace

int DownloadPercent(uint64_t received, uint64_t size) {
  if (size == 0) return 0;
  // Capping first keeps the result within 100 when more arrives than expected: 300 of 200 bytes
  // gives 100.
  return int((received < size ? received : size) * 100 / size);
}

void DownloadThread(DownloadJob& job) {
  job.succeeded = false;
  job.writeFailed = false;
  job.result = {};
  if (!PrepareFolderForWrite(job.targetPath, true)) {
    job.writeFailed = true;
  } else {
    platform::HttpDownloadRequest request;
    request.url = job.url;
    request.agent = kAgent;
    request.caFile = job.caFile;
    request.expectedSize = job.size;
    request.cancel = &job.cancel;
    // Matches no percentage, so even a first 0 is posted; after that only a changed whole percent
    // is.
    int shown = -1;
    request.progress = [&job, &shown](uint64_t received, uint64_t size) {
      const int percent = DownloadPercent(received, size);
      if (percent == shown || job.cancel.load() || job.dialog == nullptr) return;
      shown = percent;
      job.dialog->PostProgress(percent);
    };
    platform::HttpDownloadResult result = platform::HttpDownload(request);
    const bool complete =
        result.status == platform::HttpDownloadStatus::kComplete && !job.cancel.load();
    job.succeeded = complete && SaveToFile(job.targetPath, result.bytes, false);
    job.writeFailed = complete && !job.succeeded;
    // Lets the file's bytes go here, since the job outlives this function.
    result.bytes = {};
    job.result = std::move(result);
  }
  if (!job.cancel.load() && job.dialog != nullptr) job.dialog->PostEnd();
}
