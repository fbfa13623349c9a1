/*
 * Builds the one download state on first use and returns it to empty for each new transfer and
 * each abort.
 */
#include "updater/download/DownloadState.h"

#include <unistd.h>

#include "core/memory/StoreLock.h"
#include "platform/OsPath.h"
#include "platform/TickClock.h"

DownloadState& TheDownloadState() {
  // Made empty, then reset, so that the watchdog's clocks start when the state does.
  static DownloadState& state = *[] {
    static DownloadState made;
    ResetDownloadState(made);
    return &made;
  }();
  return state;
}

void ResetDownloadState(DownloadState& state) {
  StoreLockGuard lock;
  state.tempFile.Close();
  if (!state.tempPath.empty()) {
    unlink(platform::ToOsPath(state.tempPath).c_str());
    state.tempPath.clear();
  }
  state.transferId = Guid{};
  state.fileName.clear();
  state.size = 0;
  state.chunkCount = 0;
  state.chunkBytes = 0;
  state.lastIndex = 0;
  state.received = 0;
  state.chunkIn.clear();
  state.announcedCrc = 0;
  state.endReceived = false;
  state.completed = false;
  // runEnded is left as it is: AbortDownload reads it right after this reset, to send one bye and
  // show at most one box a run.
  state.restartAccepted = false;
  state.cancelAsked = false;
  state.resetClock = state.activityClock = platform::TickMilliseconds();
}
