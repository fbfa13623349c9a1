#include "platform/MemoryMapping.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <utility>

namespace platform {
namespace {

// -1: no failure armed; otherwise the number of mappings that still succeed.
std::atomic<int> g_mapsBeforeFailure{-1};

bool InjectedFailure() {
  int left = g_mapsBeforeFailure.load();
  while (left >= 0) {
    if (left == 0) return true;
    if (g_mapsBeforeFailure.compare_exchange_weak(left, left - 1)) return false;
  }
  return false;
}

void* MapMemory(size_t bytes, int fd) {
  if (InjectedFailure()) {
    errno = ENOMEM;
    return MAP_FAILED;
  }
  int flags = fd < 0 ? MAP_SHARED | MAP_ANONYMOUS : MAP_SHARED;
  return mmap(nullptr, bytes, PROT_READ | PROT_WRITE, flags, fd, 0);
}

void* RemapMemory(void* old, size_t oldBytes, size_t bytes) {
  if (InjectedFailure()) {
    errno = ENOMEM;
    return MAP_FAILED;
  }
  return mremap(old, oldBytes, bytes, MREMAP_MAYMOVE);
}

// Used where the mapping's own result already decides the outcome.
void SetLengthQuietly(int fd, size_t bytes) {
  int saved = errno;
  if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
  }
  errno = saved;
}

int CloseKeepingErrno(int fd) {
  int saved = errno;
  int result = close(fd);
  errno = saved;
  return result;
}

}  // namespace

MemoryMapping::~MemoryMapping() { Release(); }

MemoryMapping::MemoryMapping(MemoryMapping&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      fd_(std::exchange(other.fd_, -1)),
      file_(std::exchange(other.file_, false)),
      error_(std::exchange(other.error_, 0)) {}

MemoryMapping& MemoryMapping::operator=(MemoryMapping&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    fd_ = std::exchange(other.fd_, -1);
    file_ = std::exchange(other.file_, false);
    error_ = std::exchange(other.error_, 0);
  }
  return *this;
}

MemoryMapping::Result MemoryMapping::Fail(Result result, int error) {
  error_ = error;
  return result;
}

MemoryMapping::Result MemoryMapping::MapAnonymous(size_t bytes) {
  Release();
  if (bytes == 0) return Fail(Result::kViewFailed, EINVAL);
  // Memory behind a nameless in-memory file grows in place (Resize), so its pages are never
  // copied; without one the plain shared mapping serves.
  const int fd = memfd_create("velmora-block", MFD_CLOEXEC);
  if (fd >= 0 && ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
    const int error = errno;
    CloseKeepingErrno(fd);
    return Fail(Result::kViewFailed, error);
  }
  void* view = MapMemory(bytes, fd);
  if (view == MAP_FAILED) {
    const int error = errno;
    if (fd >= 0) CloseKeepingErrno(fd);
    return Fail(Result::kViewFailed, error);
  }
  data_ = static_cast<uint8_t*>(view);
  size_ = bytes;
  fd_ = fd;
  error_ = 0;
  return Result::kOk;
}

MemoryMapping::Result MemoryMapping::MapFile(const std::string& osPath, size_t bytes) {
  Release();
  int fd = open(osPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return Fail(Result::kOpenFailed, errno);
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    int error = errno;
    CloseKeepingErrno(fd);
    return Fail(Result::kSizeFailed, error);
  }
  size_t size = static_cast<size_t>(info.st_size);
  if (size < bytes) {
    if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
      int error = errno;
      CloseKeepingErrno(fd);
      return Fail(Result::kSizeFailed, error);
    }
    size = bytes;
  }
  if (size == 0) {
    CloseKeepingErrno(fd);
    return Fail(Result::kViewFailed, EINVAL);
  }
  void* view = MapMemory(size, fd);
  if (view == MAP_FAILED) {
    int error = errno;
    CloseKeepingErrno(fd);
    return Fail(Result::kViewFailed, error);
  }
  data_ = static_cast<uint8_t*>(view);
  size_ = size;
  fd_ = fd;
  file_ = true;
  error_ = 0;
  return Result::kOk;
}

MemoryMapping::Result MemoryMapping::Resize(size_t bytes) {
  if (!data_ || bytes == 0) return Fail(Result::kViewFailed, EINVAL);
  if (bytes == size_) return Result::kOk;
  if (fd_ < 0) {
    // A plain shared anonymous mapping cannot be lengthened in place: its backing keeps the size
    // it was made with. A new one is made and the contents copied before the old one goes.
    void* view = MapMemory(bytes, -1);
    if (view == MAP_FAILED) return Fail(Result::kViewFailed, errno);
    std::memcpy(view, data_, bytes < size_ ? bytes : size_);
    munmap(data_, size_);
    data_ = static_cast<uint8_t*>(view);
    size_ = bytes;
    error_ = 0;
    return Result::kOk;
  }
  if (bytes > size_ && ftruncate(fd_, static_cast<off_t>(bytes)) != 0) {
    return Fail(Result::kSizeFailed, errno);
  }
  void* view = RemapMemory(data_, size_, bytes);
  if (view == MAP_FAILED) {
    int error = errno;
    if (bytes > size_) SetLengthQuietly(fd_, size_);
    return Fail(Result::kViewFailed, error);
  }
  if (bytes < size_) SetLengthQuietly(fd_, bytes);
  data_ = static_cast<uint8_t*>(view);
  size_ = bytes;
  error_ = 0;
  return Result::kOk;
}

bool MemoryMapping::Flush() {
  if (!data_ || !file_) return true;
  if (msync(data_, size_, MS_SYNC) != 0) {
    error_ = errno;
    return false;
  }
  return true;
}

void MemoryMapping::Release() {
  if (data_) {
    Flush();
    munmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
  }
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  file_ = false;
}

ScopedMapFailure::ScopedMapFailure(int successesFirst) {
  g_mapsBeforeFailure.store(successesFirst < 0 ? 0 : successesFirst);
}

ScopedMapFailure::~ScopedMapFailure() { g_mapsBeforeFailure.store(-1); }

}  // namespace platform
