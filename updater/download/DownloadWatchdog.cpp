#include "updater/download/DownloadWatchdog.h"

#include <chrono>

#include "core/memory/StoreLock.h"
#include "platform/TickClock.h"
#include "updater/download/DownloadAbort.h"
#include "updater/download/DownloadState.h"

DownloadWatchdog::~DownloadWatchdog() {
  Stop();
  Join();
}

void DownloadWatchdog::Start(DownloadState& state) {
  Join();
  std::lock_guard lock(mutex_);
  stop_ = false;
  running_ = true;
  result_ = kWatching;
  thread_ = std::thread([this, &state] { Run(state); });
}

void DownloadWatchdog::Stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
}

void DownloadWatchdog::Join() {
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

bool DownloadWatchdog::Running() const {
  std::lock_guard lock(mutex_);
  return running_;
}

int DownloadWatchdog::Result() const {
  std::lock_guard lock(mutex_);
  return result_;
}

int DownloadWatchdog::Step(DownloadState& state) {
  // The decision and the abort are one step under the lock, so that a chunk or an end that
  // completes the file is either seen here or comes after the abort; the abort posts its box
  // and holds up no other thread.
  StoreLockGuard lock;
  const uint32_t now = platform::TickMilliseconds();
  if (state.completed || (state.endReceived && state.received == state.chunkCount)) return 0;
  if (now < state.resetClock || now < state.activityClock) {
    state.resetClock = state.activityClock = now;
    return kWatching;
  }
  const bool silent = state.size == 0 ? now - state.resetClock > kHeaderTimeout
                                      : now - state.activityClock > kActivityTimeout;
  if (!silent) return kWatching;
  AbortDownload(true);
  return -1;
}

void DownloadWatchdog::Run(DownloadState& state) {
  int result = kWatching;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stop_) break;
    }
    result = Step(state);
    if (result != kWatching) break;
    std::unique_lock lock(mutex_);
    if (wake_.wait_for(lock, std::chrono::milliseconds(1000), [this] { return stop_; })) break;
  }
  std::lock_guard lock(mutex_);
  result_ = result;
  running_ = false;
}
