/*
 * Wraps one file descriptor together with its name and a read-only flag; Open sets the three and
 * Close resets them. Writes are refused on a file opened for reading. Closing a writable file
 * syncs it to disk first, and the destructor goes through Close to get the same effect. ReadAll
 * and the fixed-width writers are built on Read and Write.
 */
#include "core/files/CBinaryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/text/CodePage1251.h"
#include "core/files/Folders.h"
#include "platform/OsPath.h"

CBinaryFile::CBinaryFile() = default;

CBinaryFile::~CBinaryFile() { Close(); }

bool CBinaryFile::Open(std::u16string_view name, bool readOnly, bool append) {
  Close();
  if (readOnly) {
    file_ = CFileDescriptor::OpenForReading(name);
  } else {
    if (!PrepareFolderForWrite(name, true)) return false;
    int flags = O_RDWR | O_CREAT | O_CLOEXEC | (append ? 0 : O_TRUNC);
    file_ = CFileDescriptor(::open(platform::ToOsPath(name).c_str(), flags, 0666));
    // The descriptor is not in append mode: the position is moved to the end just once, here. If
    // that fails the file is closed again, so the test below reports the failure.
    if (file_.IsOpen() && append && !SeekEnd()) file_.Close();
  }
  if (!file_.IsOpen()) return false;
  name_ = name;
  readOnly_ = readOnly;
  return true;
}

bool CBinaryFile::OpenReadA(std::string_view name) { return Open(FromCp1251(name), true, false); }

void CBinaryFile::Close() {
  if (!file_.IsOpen()) return;
  if (!readOnly_) ::fsync(file_.Get());
  file_.Close();
  name_.clear();
  readOnly_ = true;
}

bool CBinaryFile::Flush() {
  return file_.IsOpen() && !readOnly_ && ::fsync(file_.Get()) == 0;
}

bool CBinaryFile::Read(void* buffer, size_t n) {
  if (!file_.IsOpen()) return false;
  return file_.ReadUpTo(buffer, n) == static_cast<ssize_t>(n);
}

bool CBinaryFile::Write(const void* buffer, size_t n) {
  if (!file_.IsOpen() || readOnly_) return false;
  return file_.WriteAll(buffer, n);
}

bool CBinaryFile::WriteU32(uint32_t value) {
  // Shifts fix the byte order whatever the host uses: 0x01020304 is stored as 04 03 02 01.
  const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  return Write(bytes, sizeof bytes);
}

bool CBinaryFile::WriteU16(uint16_t value) {
  const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  return Write(bytes, sizeof bytes);
}

uint32_t CBinaryFile::GetSize() const {
  struct stat info;
  if (!file_.IsOpen() || ::fstat(file_.Get(), &info) != 0) return 0;
  return static_cast<uint32_t>(static_cast<uint64_t>(info.st_size));
}

bool CBinaryFile::SeekEnd() { return file_.IsOpen() && ::lseek(file_.Get(), 0, SEEK_END) >= 0; }

std::vector<uint8_t> CBinaryFile::ReadAll(size_t& size) {
  size = 0;
  std::vector<uint8_t> data;
  struct stat info;
  if (!file_.IsOpen() || ::fstat(file_.Get(), &info) != 0 || info.st_size <= 0) return data;
  // The full size: files of 4 GiB and more are read whole, not cut to the low 32 bits.
  uint64_t length = static_cast<uint64_t>(info.st_size);
  if (length > data.max_size()) return data;
  data.resize(static_cast<size_t>(length));
  // Asks for the full size from the current position, so once earlier reads have moved it this
  // comes up short and the result is empty, with `size` still 0.
  if (!Read(data.data(), data.size())) return {};
  size = data.size();
  return data;
}
