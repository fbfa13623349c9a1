#pragma once

// What the update client needs of the program's main window, installed by the window layer.
// Every call may come from any thread.
class UpdateHost {
 public:
  virtual ~UpdateHost() = default;
  // True while the main window exists.
  virtual bool FramePresent() const = 0;
  // The window's flag of a running update check or download.
  virtual bool CheckPending() const = 0;
  virtual void SetCheckPending(bool pending) = 0;
  // The setting "Auto Update" as the window last set it.
  virtual bool AutoUpdate() const = 0;
  // Queues the window's close on its own thread, as its close box does.
  virtual void CloseFrame() = 0;
};
