#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// A shared memory mapping: anonymous (zero-filled memory of the process, growing in place) or
// of a disk file.
// Releasing a file mapping flushes it to the file first.
class MemoryMapping {
 public:
  // How an attempt to map ended.
  enum class Result {
    kOk,
    kOpenFailed,  // the file could not be opened or created
    kSizeFailed,  // the file could not be given its size
    kViewFailed,  // the memory could not be mapped
  };

  MemoryMapping() = default;
  ~MemoryMapping();
  MemoryMapping(MemoryMapping&& other) noexcept;
  MemoryMapping& operator=(MemoryMapping&& other) noexcept;
  MemoryMapping(const MemoryMapping&) = delete;
  MemoryMapping& operator=(const MemoryMapping&) = delete;

  // Releases what is held, then maps `bytes` (> 0) of fresh zero-filled memory.
  Result MapAnonymous(size_t bytes);
  // Releases what is held, then opens (or creates, mode 0666 less the umask) the file at the OS
  // path, makes it at least `bytes` long and maps all of it read-write.
  Result MapFile(const std::string& osPath, size_t bytes);
  // Changes the mapped size to `bytes` (> 0), keeping the contents up to the smaller size; a file
  // is lengthened or shortened to match. On failure everything stays as it was.
  Result Resize(size_t bytes);
  // Writes a file mapping's changes to the file and waits for them.
  bool Flush();
  // Flushes, unmaps and closes; afterwards nothing is held.
  void Release();

  bool IsMapped() const { return data_ != nullptr; }
  bool IsFile() const { return file_; }
  uint8_t* Data() const { return data_; }
  // Mapped size in bytes.
  size_t Size() const { return size_; }
  // The system error code (errno) of the last failure, 0 after a success.
  int LastError() const { return error_; }

 private:
  Result Fail(Result result, int error);

  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  int fd_ = -1;       // the disk file, or the in-memory file behind anonymous memory
  bool file_ = false;  // a disk file is mapped
  int error_ = 0;
};

// While alive, mapping memory fails (ENOMEM) once `successesFirst` more mappings have been made;
// for tests of the failure paths. Only one may be alive at a time.
class ScopedMapFailure {
 public:
  explicit ScopedMapFailure(int successesFirst = 0);
  ~ScopedMapFailure();
  ScopedMapFailure(const ScopedMapFailure&) = delete;
  ScopedMapFailure& operator=(const ScopedMapFailure&) = delete;
};

}  // namespace platform
