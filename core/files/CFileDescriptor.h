#pragma once

#include <sys/types.h>

#include <cstddef>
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

  // Opens the existing file of a system name for reading; a folder is refused (none held).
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
