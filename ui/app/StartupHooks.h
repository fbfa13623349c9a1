#pragma once

#include <memory>

class CMainFrame;

// Steps of start-up and shut-down that the messaging layer provides. Until one is installed,
// start-up and the frame skip that step. Every call is made on the GUI thread with no lock held.

// The secure messaging of the program.
class MessagingHooks {
 public:
  virtual ~MessagingHooks() = default;
  // Starts the client certificate, the sockets and the listener thread.
  virtual void StartSecureChannel() = 0;
  // Stops the channels; returns only after the listener and update threads have ended.
  virtual void StopSecureChannel() = 0;
  // Sends `command` on the in-process broadcast (1 exit, 9 pause, 10 resume).
  virtual void Broadcast(int command) = 0;
};

// The start of an update check.
class UpdateCheckHook {
 public:
  virtual ~UpdateCheckHook() = default;
  // Connects to the update service and asks for news; the answer arrives later.
  virtual void ConnectUpdateService() = 0;
  // `frame` is the window whose check flag the checks clear, "Auto Update" being `autoUpdate`.
  virtual void AttachFrame(CMainFrame* /*frame*/, bool /*autoUpdate*/) {}
  // `frame` goes; nothing when another frame is attached.
  virtual void DetachFrame(CMainFrame* /*frame*/) {}
  // "Auto Update" became `on`.
  virtual void SetAutoUpdate(bool /*on*/) {}
};

// The hooks installed for one run (null: the step is skipped).
struct StartupHooks {
  std::shared_ptr<MessagingHooks> messaging;
  std::shared_ptr<UpdateCheckHook> updateCheck;
};
