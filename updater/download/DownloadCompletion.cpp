/*
 * Decides when a transfer is whole, checks its file and starts what follows. The chunk and end
 * handlers both call in, and whichever comes last triggers the check. A pass runs the installed
 * question step, a failure aborts with the box. Nested calls take the store lock again, so it has
 * to be recursive.
 */
#include "updater/download/DownloadCompletion.h"

#include <mutex>

#include "core/memory/StoreLock.h"
#include "updater/download/DownloadAbort.h"
#include "updater/download/DownloadState.h"
#include "updater/download/FileCrc32.h"

namespace {

std::mutex& StepMutex() {
  static std::mutex mutex;
  return mutex;
}
DownloadStep& RestartQuestion() {
  static DownloadStep step;
  return step;
}
DownloadStep& FinishStep() {
  static DownloadStep step;
  return step;
}

// Returns a copy, so the step runs with the mutex free and may itself install another.
DownloadStep Installed(DownloadStep& slot) {
  std::lock_guard lock(StepMutex());
  return slot;
}

}  // namespace

DownloadStep SetRestartQuestion(DownloadStep step) {
  std::lock_guard lock(StepMutex());
  std::swap(RestartQuestion(), step);
  return step;
}

DownloadStep SetFinishStep(DownloadStep step) {
  std::lock_guard lock(StepMutex());
  std::swap(FinishStep(), step);
  return step;
}

void RunFinishStep() {
  if (const DownloadStep step = Installed(FinishStep())) step();
}

bool CheckDownloadedFile(DownloadState& state) {
  StoreLockGuard lock;
  state.tempFile.Close();
  if (state.tempPath.empty()) return false;
  uint32_t crc = 0;
  return FileCrc32(state.tempPath, crc, &state.cancelAsked) == 0 && crc == state.announcedCrc;
}

void CompleteWhenDone(DownloadState& state) {
  StoreLockGuard lock;
  if (state.completed || state.tempPath.empty() || !state.endReceived ||
      state.received != state.chunkCount) {
    return;
  }
  // Set before the check and kept when a Cancel stops it, so no later message starts a second one.
  state.completed = true;
  const bool passed = CheckDownloadedFile(state);
  // A Cancel that came meanwhile ends the run with its own abort, without a box or question,
  // once the lock is free.
  if (state.cancelAsked) return;
  if (!passed) {
    AbortDownload(true);
    return;
  }
  if (const DownloadStep step = Installed(RestartQuestion())) step();
}
