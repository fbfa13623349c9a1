#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/files/CFileDescriptor.h"
#include "messaging/frames/Guid.h"

// What an abort does to the running download dialog. The dialog installs itself in the state
// while it is open and takes itself out, under the store lock, before it goes.
class DownloadDialogSteps {
 public:
  virtual ~DownloadDialogSteps() = default;
  // Ends the dialog with `result`; callable from any thread (the GUI thread does it).
  virtual void EndDialog(int result) = 0;
  // Asks the dialog's watchdog to stop; does not wait for it.
  virtual void StopWatchdog() = 0;
  // Shows `caption` as the dialog's title; callable from any thread.
  virtual void SetCaption(std::u16string caption) { (void)caption; }
  // Sets the progress bar's range to 0..`count` chunks; callable from any thread.
  virtual void SetProgressRange(uint32_t count) { (void)count; }
  // Moves the progress bar to `position` chunks; callable from any thread.
  virtual void SetProgressPos(uint32_t position) { (void)position; }
};

// The state of the updater's one download. Every field but `cancelAsked` is read and written
// only while the store lock is held.
struct DownloadState {
  DownloadDialogSteps* dialog = nullptr;  // the open dialog, none before and after it
  std::u16string targetPath;              // the file to replace
  std::u16string targetName;              // its file name
  std::u16string targetFolder;            // its folder, with the trailing "/"
  std::u16string tempPath;                // the temporary download file, empty when none
  std::u16string fileName;                // the name the accepted header gave
  Guid requestedFileId;                   // the file the main program asked for
  Guid transferId;                        // the current transfer, zero when none
  uint32_t size = 0;                      // announced bytes; 0 until a header is accepted
  uint32_t chunkCount = 0;                // announced chunks
  uint32_t chunkBytes = 0;                // bytes of each chunk but the last; 0 before the first
  uint32_t lastIndex = 0;                 // index of the last chunk written and checked
  uint32_t received = 0;                  // distinct chunks written and checked
  std::vector<bool> chunkIn;              // by chunk index: written and checked
  CFileDescriptor tempFile;               // the open temporary file, read and write
  uint32_t announcedCrc = 0;              // CRC-32 of the whole file from the end message
  bool endReceived = false;               // the end message was accepted
  bool completed = false;                 // the whole file was checked (once per transfer)
  uint32_t resetClock = 0;                // tick milliseconds of the last reset
  uint32_t activityClock = 0;             // tick milliseconds of the last header or chunk
  bool runEnded = false;                  // an abort ended this run: later aborts show no box
  bool restartAccepted = false;           // the user agreed to the restart of a verified file
  std::atomic<bool> cancelAsked{false};   // Cancel waits for the lock: the file check gives up
};

// The process's download state.
DownloadState& TheDownloadState();

// Closes and deletes the temporary file (forgetting its path), clears the transfer, and
// sets both clocks to the tick clock; target and requested id stay. Takes the store lock.
void ResetDownloadState(DownloadState& state);
