#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/CFileDescriptor.h"

class CSxArr;

// The read-only stream of a shipped data file ("EPHE\sepl_18.se1", "ATLAS\Towns.fil"). A
// relative path is looked for on disk below the program folder first, then in the archive
// appended to the program, so a file placed beside the program replaces the shipped copy.
// A raw archive entry is read in place with positioned reads; a compressed one is inflated
// at opening, or its copy inflated earlier in the run is taken from InflatedEntryCache. One stream is used by one thread at a time; streams on different threads
// are independent. Failures give 0, false or null, never an exception.
class CDataFile {
 public:
  // Seek origins of SeekData; any other value acts as kFromEnd.
  static constexpr int kFromStart = 0;
  static constexpr int kFromCurrent = 1;
  static constexpr int kFromEnd = 2;

  CDataFile() = default;
  ~CDataFile();
  CDataFile(const CDataFile&) = delete;
  CDataFile& operator=(const CDataFile&) = delete;

  // The archive that Open falls back on; null (the default) is the process-wide one. The
  // archive stays the caller's and must outlive the openings that use it.
  void SetArchive(CSxArr* archive) { archive_ = archive; }
  // Marks the stream as read once through: a compressed entry it inflates is not kept for later
  // openings (a copy kept before is still taken). For files that are read once a run.
  void SetReadOnce(bool once) { readOnce_ = once; }

  // Closes what is open, then opens `path` (code page 1251, "\" as the folder mark): the file
  // of that path below the program folder when it exists, opens and was not set aside
  // (SetDiskFileAside), else the archive entry of that path. False when neither holds it, or a compressed entry does not inflate to its raw
  // size.
  bool Open(std::string_view path);
  // Closes what is open, then opens the archive entry of `path` alone (the shipped copy, for a
  // file on disk that proved damaged). False when the archive does not hold it.
  bool OpenShipped(std::string_view path);
  // Reads up to `count` bytes at the position and advances it; the bytes read, 0 at the end,
  // on an error or when not open.
  size_t Read(void* buffer, size_t count);
  // Moves the position by `offset` bytes from `origin` (kFromStart, kFromCurrent, kFromEnd).
  // On disk the file position moves (the offset sign-extended); false when the system refuses.
  // In an entry the position stays within 0 .. size: a target at or past the end (except the
  // end itself, reached from the end) puts it on the last byte and gives false; a target before
  // the start puts it at 0 and gives false, except from the current position, where it counts
  // as past the end. In an empty entry the position stays 0.
  bool SeekData(int32_t offset, int origin);
  // Moves the position as fseek does (SEEK_SET, SEEK_CUR, SEEK_END), to any place from 0 to
  // the size in an entry; the new position in bytes, -1 when refused (then unchanged).
  int64_t SeekTo(int64_t offset, int whence);
  // The position in bytes; 0 when not open or when the system cannot tell.
  uint64_t Tell() const;
  // The size of the file or entry in bytes; 0 when not open or when the system cannot tell.
  uint64_t GetSize() const;
  // True while a file or entry is open.
  bool IsOpen() const { return open_; }
  // True while the open data come from the archive.
  bool IsFromArchive() const { return inArchive_; }
  // True when the last Open or OpenShipped failed on an archive entry that holds the path but
  // cannot be read (a compressed entry that does not inflate to its raw size).
  bool FoundDamaged() const { return damaged_; }

  // Reads a line as fgets does: bytes up to and including an LF, or up to a CR that is not
  // followed by an LF (the byte after it is left for the next read), at most `count` - 1 of
  // them, then a zero byte. `buffer` when a byte was read; null (buffer holding "") at the end,
  // when not open or when `count` is 0 (nothing stored then).
  char* GetLine(char* buffer, size_t count);
  // The next line into `text`. From a compressed entry: the bytes up to an LF (a CR just before
  // it stays), or up to a lone CR (which is dropped), the LF or CR being passed over; a last
  // line without an end comes whole. From disk and raw entries: the line as GetLine reads it,
  // its end bytes included, never past the end of the data. False (text empty) when no byte
  // was left.
  bool ReadLine(std::string& text);
  // Closes the file or drops the inflated copy; the stream is then as newly made, keeping the
  // archive that SetArchive set.
  void Close();

  // GetLine over the open file descriptor `fd` at its file position.
  static char* ReadLineFromHandle(int fd, char* buffer, size_t count);

 private:
  bool OpenFromDisk(std::string_view path);
  bool OpenFromArchive(std::string_view path);
  bool ReadRawLine(std::string& text);
  bool ReadMemoryLine(std::string& text);

  CFileDescriptor disk_;  // the file when the data come from disk
  CSxArr* archive_ = nullptr;
  bool readOnce_ = false;        // what is inflated is not kept
  bool damaged_ = false;         // the last opening found an entry it could not read
  bool inArchive_ = false;       // the data come from the archive
  bool open_ = false;            // a file or entry is open
  bool inMemory_ = false;        // the data are the inflated copy
  uint32_t base_ = 0;            // file position of a raw entry's data in the archive file, bytes
  uint32_t size_ = 0;            // size of the entry in bytes
  uint32_t position_ = 0;        // position within the entry, 0 .. size, bytes
  std::shared_ptr<const std::vector<uint8_t>> copy_;  // the inflated content, shared
  std::shared_ptr<const CFileDescriptor> archiveFile_;  // shared; read at base + position (raw)
};
