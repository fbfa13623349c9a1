#pragma once

#include <cstdint>

// Test seams of the message parts: counters of parts made and released, a send that fails at
// one part, and a part array that cannot grow. Each is active while its object lives.

// Counts parts that take bytes (made or received) and parts given up (closed or sent).
class ScopedPartCounter {
 public:
  ScopedPartCounter();
  ~ScopedPartCounter();
  ScopedPartCounter(const ScopedPartCounter&) = delete;
  ScopedPartCounter& operator=(const ScopedPartCounter&) = delete;

  // Parts made by a writer or filled by a receive.
  int64_t Made() const;
  // Parts closed or handed to libzmq by a send; a part released twice counts twice.
  int64_t Released() const;
};

// Makes the send of part `index` fail with `error` (errno value).
class ScopedSendFault {
 public:
  ScopedSendFault(int index, int error);
  ~ScopedSendFault();
  ScopedSendFault(const ScopedSendFault&) = delete;
  ScopedSendFault& operator=(const ScopedSendFault&) = delete;
};

// Makes every growth of a part array fail as if memory were exhausted.
class ScopedGrowthFault {
 public:
  ScopedGrowthFault();
  ~ScopedGrowthFault();
  ScopedGrowthFault(const ScopedGrowthFault&) = delete;
  ScopedGrowthFault& operator=(const ScopedGrowthFault&) = delete;
};

namespace frame_seams {
// Notes a part made (received or written).
void NoteMade();
// Notes a part released.
void NoteReleased();
// The errno value the send of part `index` must fail with; 0 for none.
int SendFaultAt(int index);
// True while growth is to fail.
bool GrowthFails();
}  // namespace frame_seams
