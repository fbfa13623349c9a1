#include "updater/download/DownloadAbort.h"

#include "core/memory/StoreLock.h"
#include "platform/MessageBox.h"
#include "platform/PostedMessageBox.h"
#include "updater/download/DownloadState.h"
#include "updater/links/UpdateLinks.h"

namespace {

// Ends the open dialog, if any, with 0.
void EndOpenDialog() {
  StoreLockGuard lock;
  if (DownloadDialogSteps* dialog = TheDownloadState().dialog) dialog->EndDialog(0);
}

}  // namespace

void AbortDownload(bool withMessage) {
  bool showBox = false;
  {
    StoreLockGuard lock;
    DownloadState& state = TheDownloadState();
    ResetDownloadState(state);
    // One bye a run: later chunks of an aborted download end here too.
    if (!state.runEnded) SendBye();
    showBox = withMessage && !state.runEnded;
    state.runEnded = true;
    if (state.dialog) state.dialog->StopWatchdog();
    if (!showBox) EndOpenDialog();
  }
  if (showBox) {
    platform::PostMessageBox(kDownloadFailedText, kDownloadFailedCaption, platform::MB_ICONINFORMATION,
                             [](int) { EndOpenDialog(); });
  }
}

void CancelDownload() {
  TheDownloadState().cancelAsked = true;
  AbortDownload(false);
}
