/*
 * Holds a POSIX descriptor by move-only ownership, with -1 as the empty state, and reads or writes
 * whole buffers through it. Opening for reading first asks a mutex-guarded fault slot shared by
 * the process; ScopedReadFault fills that slot and empties it again. Failures reach the caller
 * through errno, so the open path keeps it intact across its own cleanup.
 */
#include "core/files/CFileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <utility>

#include "platform/OsPath.h"

CFileDescriptor::~CFileDescriptor() { Close(); }

CFileDescriptor::CFileDescriptor(CFileDescriptor&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

CFileDescriptor& CFileDescriptor::operator=(CFileDescriptor&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

namespace {

std::mutex g_faultMutex;
std::u16string g_faultName;  // guarded by g_faultMutex
int g_faultError = 0;

bool ReadFails(std::u16string_view name) {
  std::lock_guard lock(g_faultMutex);
  if (g_faultError == 0 || name != g_faultName) return false;
  errno = g_faultError;
  return true;
}

}  // namespace

CFileDescriptor CFileDescriptor::OpenForReading(std::u16string_view name) {
  if (ReadFails(name)) return CFileDescriptor();
  CFileDescriptor file(::open(platform::ToOsPath(name).c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (file.IsOpen() && (::fstat(file.fd_, &info) != 0 || S_ISDIR(info.st_mode))) {
    // When fstat fails, the zeroed `info` is no folder and errno is taken; it is saved because
    // Close() may overwrite it.
    const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
    file.Close();
    errno = error;
  }
  return file;
}

ScopedReadFault::ScopedReadFault(std::u16string name, int error) {
  std::lock_guard lock(g_faultMutex);
  // There is one slot, so a second live object replaces the first one's fault, and whichever is
  // destroyed first clears it.
  g_faultName = std::move(name);
  g_faultError = error;
}

ScopedReadFault::~ScopedReadFault() {
  std::lock_guard lock(g_faultMutex);
  g_faultName.clear();
  g_faultError = 0;
}

bool CFileDescriptor::Close() {
  if (fd_ < 0) return true;
  // The descriptor is gone after close() even when it reports an error.
  return ::close(std::exchange(fd_, -1)) == 0;
}

ssize_t CFileDescriptor::ReadUpTo(void* buffer, size_t n) const {
  auto* bytes = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < n) {
    // A short read is not the end: for n = 10, a read of 4 is followed by one asking for the
    // remaining 6.
    ssize_t got = ::read(fd_, bytes + done, n - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

bool CFileDescriptor::WriteAll(const void* buffer, size_t n) const {
  const auto* bytes = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < n) {
    ssize_t put = ::write(fd_, bytes + done, n - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(put);
  }
  return true;
}
