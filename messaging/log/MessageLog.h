#pragma once

#include <cstdint>
#include <mutex>

#include "core/files/CBinaryFile.h"
#include "messaging/log/CLogBuffer.h"

// The daily binary message log: records gathered in a buffer and, when marked pending,
// appended at a flush to "<program folder>Logs\YYYY-MM-DD.mrt" with a stamp and an end record.
// Made by InitMessageLog and torn down by CloseMessageLog; one mutex guards it.

// Makes the log: empty buffer, flag clear, no file.
void InitMessageLog();
// Flushes, closes the file and frees the buffer and the log.
void CloseMessageLog();
// When records are pending: adds the stamp (DTE, tag 0xF38C9A55, the flush time) and END
// records, opens today's file (closing another day's), writes and syncs the buffer; the
// buffer is emptied in every case (records of a failed write are dropped).
void FlushMessageLog();

// Access to the log under its lock, for the code that appends records.
class MessageLogAccess {
 public:
  MessageLogAccess();
  ~MessageLogAccess() = default;
  MessageLogAccess(const MessageLogAccess&) = delete;
  MessageLogAccess& operator=(const MessageLogAccess&) = delete;

  // True when the log exists (between InitMessageLog and CloseMessageLog).
  bool Exists() const;
  // The record buffer; only while Exists().
  CLogBuffer& Buffer();
  // Marks the buffer as waiting to be written; only while Exists().
  void SetPending(bool pending);
  // True when records wait; false without a log.
  bool Pending() const;

 private:
  std::unique_lock<std::mutex> lock_;
};
