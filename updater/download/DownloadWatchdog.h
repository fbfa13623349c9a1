#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

struct DownloadState;

// The thread that gives the download up when nothing arrives: 300000 ms after the last reset
// without a header, 900000 ms after the last header or chunk once one came. It ends with 0
// when the end message came with every chunk, with -1 after it aborted.
class DownloadWatchdog {
 public:
  // Silence without a header and after one, milliseconds.
  static constexpr uint32_t kHeaderTimeout = 300000;
  static constexpr uint32_t kActivityTimeout = 900000;
  // Step result: keep watching.
  static constexpr int kWatching = 1;

  DownloadWatchdog() = default;
  // Stops and joins the thread.
  ~DownloadWatchdog();
  DownloadWatchdog(const DownloadWatchdog&) = delete;
  DownloadWatchdog& operator=(const DownloadWatchdog&) = delete;

  // Starts the thread over `state`, one step per 1000 ms.
  void Start(DownloadState& state);
  // Asks the thread to end; its wait ends at once. Callable from any thread.
  void Stop();
  // Waits for the thread (not from the thread itself).
  void Join();
  // True while the thread runs.
  bool Running() const;
  // The thread's result: 0, -1, or kWatching when it was stopped or has not ended.
  int Result() const;

  // One cycle: 0 when complete, -1 after an abort with the box, kWatching otherwise. A clock
  // below either stored clock resets both. Decides and aborts under one hold of the store lock,
  // so a download that completes is never aborted.
  static int Step(DownloadState& state);

 private:
  void Run(DownloadState& state);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  bool running_ = false;
  int result_ = kWatching;
  std::thread thread_;
};
