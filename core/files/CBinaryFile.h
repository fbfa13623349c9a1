#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/CFileDescriptor.h"

// A whole binary file on a POSIX descriptor. Failures come back as results; nothing is shown.
class CBinaryFile {
 public:
  CBinaryFile();
  virtual ~CBinaryFile();
  CBinaryFile(const CBinaryFile&) = delete;
  CBinaryFile& operator=(const CBinaryFile&) = delete;

  // Opens a file by its system name, closing any open file first. Reading: an existing file.
  // Writing: the missing folders are made, the file is created anew, or kept and positioned
  // at its end with `append`. True when open.
  bool Open(std::u16string_view name, bool readOnly, bool append);
  // Opens an existing file for reading by a name in code page 1251, closing any open file
  // first; the name is kept in UTF-16. True when open.
  bool OpenReadA(std::string_view name);
  // Flushes a file open for writing to the disk and closes it.
  void Close();
  // Flushes a file open for writing to the disk and keeps it open; true when it is on disk.
  bool Flush();
  // True only when exactly `n` bytes were read.
  bool Read(void* buffer, size_t n);
  // True only when the file is open for writing and all `n` bytes were written.
  bool Write(const void* buffer, size_t n);
  // Writes a 4-byte value, little-endian; true when written.
  bool WriteU32(uint32_t value);
  // Writes a 2-byte value, little-endian; true when written.
  bool WriteU16(uint16_t value);
  // The size of the open file in bytes, its low 32 bits; 0 when closed or on an error.
  uint32_t GetSize() const;
  // Moves to the end of the file; true on success.
  bool SeekEnd();
  // True while a file is open.
  bool IsOpen() const { return file_.IsOpen(); }
  // Reads as many bytes as the open file holds, from the current position (so the whole file
  // right after opening). `size` becomes the count of bytes (also the result's size); nothing
  // and 0 when closed, empty or on a short read.
  std::vector<uint8_t> ReadAll(size_t& size);

  // The name of the open file, empty when closed.
  const std::u16string& GetName() const { return name_; }
  // True when closed or opened for reading.
  bool IsReadOnly() const { return readOnly_; }

 private:
  std::u16string name_;
  CFileDescriptor file_;
  bool readOnly_ = true;
};
