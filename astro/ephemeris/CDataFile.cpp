/*
 * Serves one read interface over three sources: a file on disk, a raw stretch of the archive file,
 * and an inflated copy in memory. Opening picks the source and sets `inArchive_` and `inMemory_`,
 * on which the reads, seeks and size queries then branch. For a disk file the system holds the
 * position; for an entry `position_` does, so streams sharing one archive descriptor do not
 * disturb one another. Line reading is built on byte reads and a one-byte step back, except that
 * ReadLine scans an inflated copy directly.
 */
#include "astro/ephemeris/CDataFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "astro/ephemeris/DataFileLookup.h"
#include "astro/ephemeris/InflatedEntryCache.h"
#include "astro/archive/CSxArr.h"
#include "astro/archive/SxFileRead.h"
#include "astro/archive/stSxEntry.h"
#include "core/text/CodePage1251.h"
#include "platform/KnownFolders.h"
#include "platform/OsPath.h"

namespace {

// Reads one line as fgets does, at most `limit` bytes: `next(byte)` gives the next byte (false
// at the end), `back()` gives the last one back, `put(byte)` stores one. The bytes stored.
template <class Next, class Back, class Put>
size_t ReadLineBytes(Next next, Back back, Put put, size_t limit) {
  size_t stored = 0;
  char byte = 0;
  while (stored < limit && next(byte)) {
    put(byte);
    ++stored;
    if (byte == '\n') break;
    if (byte == '\r') {
      // At the limit there is no look ahead, so an LF after this CR stays for the next call. With
      // limit 3, "ab", CR, LF gives "ab" and CR first, then the LF as a line of its own.
      if (stored == limit || !next(byte)) break;
      if (byte == '\n') {
        put(byte);
        ++stored;
      } else {
        back();
      }
      break;
    }
  }
  return stored;
}

// The line into a fgets-style buffer of `count` bytes.
template <class Next, class Back>
char* ReadLineInto(Next next, Back back, char* buffer, size_t count) {
  // With no room even for the zero byte, `count` - 1 below would wrap to the largest size.
  if (count == 0) return nullptr;
  char* end = buffer;
  size_t stored = ReadLineBytes(
      next, back, [&end](char byte) { *end++ = byte; }, count - 1);
  *end = '\0';
  return stored == 0 ? nullptr : buffer;
}

// The cache's name of a compressed entry of the archive at `path`, open as `file`; false when
// the file or the entry's gzip trailer cannot be read.
bool CacheKeyOf(const CFileDescriptor& file, const std::string& path, const stSxEntry& entry,
                InflatedEntryCache::Key& key) {
  struct stat status {};
  uint8_t trailer[8] = {};
  // An entry shorter than the trailer is refused first, since the subtraction would otherwise
  // reach back before the entry. The sum is made in 64 bits so that it cannot wrap at 4 GB.
  if (entry.storedSize < sizeof trailer || ::fstat(file.Get(), &status) != 0 ||
      !ReadSxFileAt(file, uint64_t(entry.offset) + entry.storedSize - sizeof trailer, trailer,
                    sizeof trailer)) {
    return false;
  }
  key.archive = path;
  key.device = uint64_t(status.st_dev);
  key.inode = uint64_t(status.st_ino);
  // The change time in nanoseconds gives an archive rewritten in place, with the same path and
  // inode, a different key.
  key.changed = int64_t(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
  key.offset = entry.offset;
  key.storedSize = entry.storedSize;
  key.rawSize = entry.rawSize;
  // A gzip trailer begins with the CRC-32 of the raw content, low byte first: 78 56 34 12 gives
  // 0x12345678.
  key.crc = uint32_t(trailer[0]) | uint32_t(trailer[1]) << 8 | uint32_t(trailer[2]) << 16 |
            uint32_t(trailer[3]) << 24;
  return true;
}

// The inflated content of a compressed entry: the copy kept from an earlier opening, or one
// inflated now and kept when `keep` is set. Null when it does not inflate to the raw size.
std::shared_ptr<const std::vector<uint8_t>> InflatedContent(const CFileDescriptor& file,
                                                            const std::string& path,
                                                            const stSxEntry& entry, bool keep) {
  InflatedEntryCache& cache = InflatedEntryCache::Instance();
  InflatedEntryCache::Key key;
  // Without a key the cache is neither asked nor filled, but the entry is still inflated for this
  // opening.
  const bool named = CacheKeyOf(file, path, entry, key);
  if (named) {
    if (auto kept = cache.Find(key)) return kept;
  }
  auto bytes = std::make_shared<std::vector<uint8_t>>();
  if (!entry.ReadContent(file, *bytes)) return nullptr;
  if (named && keep) cache.Keep(key, bytes);
  return bytes;
}

int WhenceOf(int origin) {
  if (origin == CDataFile::kFromStart) return SEEK_SET;
  if (origin == CDataFile::kFromCurrent) return SEEK_CUR;
  return SEEK_END;
}

}  // namespace

CDataFile::~CDataFile() { Close(); }

bool CDataFile::Open(std::string_view path) {
  Close();
  damaged_ = false;
  if (path.empty()) return false;
  if (OpenFromDisk(path)) {
    NoteDataFileServed(path, DataFilePlace::kDisk);
    return true;
  }
  if (OpenFromArchive(path)) {
    NoteDataFileServed(path, DataFilePlace::kArchive);
    return true;
  }
  return false;
}

bool CDataFile::OpenShipped(std::string_view path) {
  Close();
  damaged_ = false;
  if (path.empty() || !OpenFromArchive(path)) return false;
  NoteDataFileServed(path, DataFilePlace::kArchive);
  return true;
}

bool CDataFile::OpenFromDisk(std::string_view path) {
  std::u16string name = platform::ProgramFolder() + FromCp1251(path);
  // This return comes before any note of a try, so a file set aside is not recorded as tried on
  // disk.
  if (IsDiskFileSetAside(name)) return false;
  if (::access(platform::ToOsPath(name).c_str(), F_OK) == 0) {
    disk_ = CFileDescriptor::OpenForReading(name);
  }
  // After Close the descriptor is closed, so a missing file and one that fails to open both end
  // here as false, and Open goes on to the archive.
  open_ = disk_.IsOpen();
  NoteDataFileTried(path, DataFilePlace::kDisk, open_);
  return open_;
}

bool CDataFile::OpenFromArchive(std::string_view path) {
  CSxArr& archive = archive_ != nullptr ? *archive_ : CSxArr::Instance();
  stSxEntry entry;
  bool found = archive.FindEntry(path, entry);
  if (found) {
    // Every read is positioned, so the streams share the archive's one descriptor.
    archiveFile_ = archive.SharedFile();
    if (archiveFile_ == nullptr || !archiveFile_->IsOpen()) {
      found = false;
    } else if (entry.compressed) {
      copy_ = InflatedContent(*archiveFile_, archive.Path(), entry, !readOnce_);
      found = copy_ != nullptr;
      // Set for a compressed entry that was found but gave no content; a path the archive lacks
      // leaves it false.
      damaged_ = !found;
      // The inflated copy needs no descriptor, so this stream's share of it is given up at once.
      archiveFile_.reset();
      inMemory_ = found;
    } else {
      base_ = entry.offset;
    }
  }
  if (found) {
    inArchive_ = true;
    open_ = true;
    size_ = entry.rawSize;
  } else {
    // Drops a descriptor or state taken before the failure, so that a failed opening leaves
    // nothing behind.
    Close();
  }
  NoteDataFileTried(path, DataFilePlace::kArchive, found);
  return found;
}

size_t CDataFile::Read(void* buffer, size_t count) {
  if (!open_) return 0;
  if (!inArchive_) {
    ssize_t got = disk_.ReadUpTo(buffer, count);
    return got < 0 ? 0 : size_t(got);
  }
  if (position_ >= size_) return 0;
  // Cuts the request to what is left: at position 90 of 100, a request for 20 bytes gives 10. The
  // subtraction cannot wrap, because the test above has put the position below the size.
  size_t n = std::min<size_t>(count, size_ - position_);
  if (n == 0) return 0;
  if (inMemory_) {
    std::memcpy(buffer, copy_->data() + position_, n);
  } else if (!ReadSxFileAt(*archiveFile_, uint64_t(base_) + position_, buffer, n)) {
    // A failed read leaves the position where it was, so the same bytes can be asked for again.
    return 0;
  }
  position_ += uint32_t(n);
  return n;
}

bool CDataFile::SeekData(int32_t offset, int origin) {
  if (!open_) return false;
  if (!inArchive_) return ::lseek(disk_.Get(), off_t(offset), WhenceOf(origin)) >= 0;
  // The last byte; an empty entry has none and keeps its position at 0.
  uint32_t last = size_ == 0 ? 0 : size_ - 1;
  if (origin == kFromStart) {
    if (offset < 0) {
      position_ = 0;
      return false;
    }
    if (uint32_t(offset) >= size_) {
      position_ = last;
      return false;
    }
    position_ = uint32_t(offset);
    return true;
  }
  if (origin == kFromCurrent) {
    // The sum is unsigned, so a step before the start wraps to a huge number and fails the size
    // test: position 5 with offset -8 gives 4294967293. The step back of one byte in line reading
    // works by the same wrap, 5 plus 4294967295 giving 4.
    uint32_t target = position_ + uint32_t(offset);
    if (target >= size_) {
      position_ = last;
      return false;
    }
    position_ = target;
    return true;
  }
  if (offset > 0) {
    position_ = last;
    return false;
  }
  // Negating in 64 bits keeps the lowest 32-bit offset, whose positive value does not fit in an
  // int32_t, from overflowing. With size 100, offset -30 gives 70 and offset 0 gives 100, the end
  // itself.
  if (uint32_t(-int64_t(offset)) > size_) {
    position_ = 0;
    return false;
  }
  position_ = size_ - uint32_t(-int64_t(offset));
  return true;
}

int64_t CDataFile::SeekTo(int64_t offset, int whence) {
  if (!open_) return -1;
  if (!inArchive_) {
    off_t at = ::lseek(disk_.Get(), off_t(offset), whence);
    return at < 0 ? -1 : int64_t(at);
  }
  int64_t origin = 0;
  if (whence == SEEK_CUR) {
    origin = position_;
  } else if (whence == SEEK_END) {
    origin = size_;
  } else if (whence != SEEK_SET) {
    return -1;
  }
  // Comparing the offset with the room on either side avoids adding first, which could overflow
  // for a huge offset. From position 40 of 100, offsets -40 to 60 are taken.
  if (offset < -origin || offset > int64_t(size_) - origin) return -1;
  position_ = uint32_t(origin + offset);
  return position_;
}

uint64_t CDataFile::Tell() const {
  if (!open_) return 0;
  if (inArchive_) return position_;
  // A move of 0 bytes from the current place changes nothing and returns the position.
  off_t at = ::lseek(disk_.Get(), 0, SEEK_CUR);
  return at < 0 ? 0 : uint64_t(at);
}

uint64_t CDataFile::GetSize() const {
  if (!open_) return 0;
  if (inArchive_) return size_;
  struct stat info;
  if (::fstat(disk_.Get(), &info) != 0 || info.st_size < 0) return 0;
  return uint64_t(info.st_size);
}

char* CDataFile::GetLine(char* buffer, size_t count) {
  return ReadLineInto([this](char& byte) { return Read(&byte, 1) == 1; },
                      [this] { SeekData(-1, kFromCurrent); }, buffer, count);
}

bool CDataFile::ReadLine(std::string& text) {
  text.clear();
  if (!open_) return false;
  return inMemory_ ? ReadMemoryLine(text) : ReadRawLine(text);
}

bool CDataFile::ReadMemoryLine(std::string& text) {
  if (position_ >= size_) return false;
  const char* begin = reinterpret_cast<const char*>(copy_->data());
  const char* at = begin + position_;
  const char* end = begin + size_;
  const char* mark = std::find_if(at, end, [](char byte) { return byte == '\n' || byte == '\r'; });
  // A CR followed by an LF stays in the line; the LF ends it.
  if (mark != end && *mark == '\r' && mark + 1 != end && mark[1] == '\n') ++mark;
  text.assign(at, mark);
  // Without an end mark there is nothing to step over, and one more byte would put the position
  // past the size.
  position_ = uint32_t((mark == end ? end : mark + 1) - begin);
  return true;
}

bool CDataFile::ReadRawLine(std::string& text) {
  // The limit is the size of the data, so a file of a single line comes whole.
  size_t limit = size_t(std::min<uint64_t>(GetSize(), text.max_size()));
  size_t stored = ReadLineBytes([this](char& byte) { return Read(&byte, 1) == 1; },
                                [this] { SeekData(-1, kFromCurrent); },
                                [&text](char byte) { text.push_back(byte); }, limit);
  return stored != 0;
}

// Leaves `damaged_` alone on purpose: OpenFromArchive sets it and then calls Close, and
// FoundDamaged must still report it. The two opening methods clear it themselves.
void CDataFile::Close() {
  disk_.Close();
  archiveFile_.reset();
  copy_.reset();
  inArchive_ = false;
  open_ = false;
  inMemory_ = false;
  base_ = 0;
  size_ = 0;
  position_ = 0;
}

char* CDataFile::ReadLineFromHandle(int fd, char* buffer, size_t count) {
  // Reading single bytes leaves the file position just after the line, with nothing held back in a
  // buffer. A read broken off by a signal is tried again instead of being taken for the end.
  auto next = [fd](char& byte) {
    for (;;) {
      ssize_t got = ::read(fd, &byte, 1);
      if (got == 1) return true;
      if (got < 0 && errno == EINTR) continue;
      return false;
    }
  };
  // The byte after a lone CR is given back by moving the file position, so `fd` must be seekable.
  return ReadLineInto(
      next, [fd] { ::lseek(fd, -1, SEEK_CUR); }, buffer, count);
}
