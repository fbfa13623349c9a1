/*
 * Repeats positioned reads until the buffer is full, continuing after a short one.
 */
#include "astro/archive/SxFileRead.h"

#include <unistd.h>

#include <cerrno>
#include <limits>

#include "core/files/CFileDescriptor.h"

bool ReadSxFileAt(const CFileDescriptor& file, uint64_t position, void* buffer, size_t n) {
  if (!file.IsOpen()) return false;
  auto* bytes = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < n) {
    uint64_t at = position + done;
    // A larger position would not survive the cast to off_t.
    if (at > uint64_t(std::numeric_limits<off_t>::max())) return false;
    ssize_t got = ::pread(file.Get(), bytes + done, n - done, off_t(at));
    if (got < 0 && errno == EINTR) continue;
    // Zero is the end of the file, reached too early.
    if (got <= 0) return false;
    done += size_t(got);
  }
  return true;
}
