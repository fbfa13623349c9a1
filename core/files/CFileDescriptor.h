#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

// Owner of one POSIX file descriptor; closes it when it goes.
class CFileDescriptor {
 public:
  CFileDescriptor() = default;
  // Takes over `fd` (-1: none).
  explicit CFileDescriptor(int fd) : fd_(fd) {}
  ~CFileDescriptor();
  CFileDescriptor(CFileDescriptor&& other) noexcept;
  CFileDescriptor& operator=(CFileDescriptor&& other) noexcept;
  CFileDescriptor(const CFileDescriptor&) = delete;
  CFileDescriptor& operator=(const CFileDescriptor&) = delete;

  // Opens the existing file of a system name for reading; a folder is refused (none held, errno
  // EISDIR).
  static CFileDescriptor OpenForReading(std::u16string_view name);

  // The descriptor, -1 when none is held.
  int Get() const { return fd_; }
  // True when a descriptor is held.
  bool IsOpen() const { return fd_ >= 0; }
  // Closes the descriptor; false when the system reported an error.
  bool Close();

  // Reads until `n` bytes came or the file ended; the count read (bytes), -1 on an error.
  ssize_t ReadUpTo(void* buffer, size_t n) const;
  // Writes all `n` bytes; false on an error.
  bool WriteAll(const void* buffer, size_t n) const;

 private:
  int fd_ = -1;
};

// Makes CFileDescriptor::OpenForReading of the file `name` (a system name) fail with the system
// error `error` for the lifetime of the object, as for a file the user may not read; for tests.
class ScopedReadFault {
 public:
  ScopedReadFault(std::u16string name, int error);
  ~ScopedReadFault();
  ScopedReadFault(const ScopedReadFault&) = delete;
  ScopedReadFault& operator=(const ScopedReadFault&) = delete;
};
