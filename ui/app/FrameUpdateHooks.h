#pragma once

#include <atomic>

#include "messaging/update/CUpdateClient.h"
#include "messaging/update/UpdateHost.h"
#include "ui/app/StartupHooks.h"

class MessagingRuntime;

// The update client of the program over the main frame: the frame's update check starts the
// client's, and the client reaches the frame's check flag, its "Auto Update" and its close
// through the host side.
class FrameUpdateHooks : public UpdateCheckHook, public UpdateHost {
 public:
  // Makes the client on `runtime` (while no listener runs).
  explicit FrameUpdateHooks(MessagingRuntime& runtime) : client_(runtime, *this) {}

  void ConnectUpdateService() override { client_.ConnectUpdateService(); }
  void AttachFrame(CMainFrame* frame, bool autoUpdate) override;
  void DetachFrame(CMainFrame* frame) override;
  void SetAutoUpdate(bool on) override { autoUpdate_ = on; }

  bool FramePresent() const override { return frame_.load() != nullptr; }
  bool CheckPending() const override;
  void SetCheckPending(bool pending) override;
  bool AutoUpdate() const override { return autoUpdate_; }
  void CloseFrame() override;

  // The client.
  CUpdateClient& Client() { return client_; }

 private:
  std::atomic<CMainFrame*> frame_{nullptr};
  std::atomic<bool> autoUpdate_{false};
  CUpdateClient client_;  // last: made after and gone before the fields it reads
};
