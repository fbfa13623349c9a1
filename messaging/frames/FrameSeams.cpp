#include "messaging/frames/FrameSeams.h"

#include <atomic>

namespace {
std::atomic<bool> g_counting{false};
std::atomic<int64_t> g_made{0};
std::atomic<int64_t> g_released{0};
std::atomic<int> g_faultIndex{-1};
std::atomic<int> g_faultError{0};
std::atomic<bool> g_growthFails{false};
}  // namespace

ScopedPartCounter::ScopedPartCounter() {
  g_made = 0;
  g_released = 0;
  g_counting = true;
}
ScopedPartCounter::~ScopedPartCounter() { g_counting = false; }
int64_t ScopedPartCounter::Made() const { return g_made; }
int64_t ScopedPartCounter::Released() const { return g_released; }

ScopedSendFault::ScopedSendFault(int index, int error) {
  g_faultError = error;
  g_faultIndex = index;
}
ScopedSendFault::~ScopedSendFault() { g_faultIndex = -1; }

ScopedGrowthFault::ScopedGrowthFault() { g_growthFails = true; }
ScopedGrowthFault::~ScopedGrowthFault() { g_growthFails = false; }

namespace frame_seams {
void NoteMade() {
  if (g_counting) ++g_made;
}
void NoteReleased() {
  if (g_counting) ++g_released;
}
int SendFaultAt(int index) { return g_faultIndex == index ? g_faultError.load() : 0; }
bool GrowthFails() { return g_growthFails; }
}  // namespace frame_seams
