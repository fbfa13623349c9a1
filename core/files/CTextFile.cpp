/*
 * Reads and writes a file through one C stream, either as raw bytes or as lines of text. Text is
 * stored as 8-bit characters with CR LF line ends; the wide variants convert through code page
 * 1251 and then use the same byte paths. Reads and writes pass through SwitchTo first, which
 * remembers the last kind of access in last_, so callers may mix them freely.
 */
#include "core/files/CTextFile.h"

#include <sys/stat.h>

#include "core/text/CodePage1251.h"
#include "platform/OsPath.h"

CTextFile::CTextFile() = default;

CTextFile::~CTextFile() { Close(); }

void CTextFile::SwitchTo(LastAccess access) {
  // C streams need a flush or a positioning call between reads and writes.
  if (last_ == LastAccess::kWrite && access == LastAccess::kRead) {
    std::fflush(stream_.get());
  } else if (last_ == LastAccess::kRead && access == LastAccess::kWrite) {
    // Moving by 0 keeps the position while meeting the C rule for turning from reading to writing.
    fseeko(stream_.get(), 0, SEEK_CUR);
  }
  last_ = access;
}

int CTextFile::WriteWithCrLf(std::string_view text) {
  if (!stream_) return EOF;
  std::string bytes;
  // Room for about one line break in 16 characters: 160 characters reserve 172 bytes. More breaks
  // only make the string grow.
  bytes.reserve(text.size() + text.size() / 16 + 2);
  for (char c : text) {
    // A CR is added before each LF without looking back, so "a\nb" becomes 4 bytes and text that
    // already has "\r\n" gets a second CR.
    if (c == '\n') bytes.push_back('\r');
    bytes.push_back(c);
  }
  SwitchTo(LastAccess::kWrite);
  return std::fwrite(bytes.data(), 1, bytes.size(), stream_.get()) == bytes.size() ? 0 : EOF;
}

int CTextFile::WriteTextA(std::string_view text) { return WriteWithCrLf(text); }

int CTextFile::WriteTextW(std::u16string_view text) { return WriteWithCrLf(ToCp1251(text)); }

bool CTextFile::ReadLineA(std::string& line) {
  line.clear();
  if (!stream_) return false;
  line.reserve(128);
  SwitchTo(LastAccess::kRead);
  std::FILE* stream = stream_.get();
  bool delivered = false;
  bool ended = false;
  for (int c; (c = std::getc(stream)) != EOF;) {
    delivered = true;
    if (c == '\n') {
      ended = true;
      break;
    }
    line.push_back(static_cast<char>(c));
  }
  // A read error returns false, though `line` may hold the bytes read before it.
  if (!ended && std::ferror(stream)) {
    std::clearerr(stream);
    return false;
  }
  // Only a CR directly before the LF is dropped; one at the end of an unterminated last line
  // stays.
  if (ended && !line.empty() && line.back() == '\r') line.pop_back();
  return delivered;
}

bool CTextFile::ReadLineW(std::u16string& line) {
  std::string bytes;
  bool got = ReadLineA(bytes);
  WideFromCp1251String(bytes, line);
  return got;
}

int64_t CTextFile::Tell() {
  if (!stream_) return 0;
  off_t position = ftello(stream_.get());
  return position < 0 ? 0 : position;
}

bool CTextFile::OpenW(std::u16string_view name, bool read, bool append) {
  Close();
  name_.clear();
  // `read` wins over `append`. Without either flag, an existing file is emptied on opening.
  const char* mode = read ? "re" : append ? "a+e" : "w+e";
  stream_.reset(std::fopen(platform::ToOsPath(name).c_str(), mode));
  // A folder opens for reading on Linux but is never a file here.
  struct stat info;
  if (stream_ && (fstat(fileno(stream_.get()), &info) != 0 || S_ISDIR(info.st_mode))) {
    stream_.reset();
  }
  if (!stream_) return false;
  name_ = name;
  last_ = LastAccess::kNone;
  return true;
}

bool CTextFile::OpenA(std::string_view name, bool read, bool append) {
  return OpenW(FromCp1251(name), read, append);
}

size_t CTextFile::Read(void* buffer, size_t n) {
  if (!stream_ || n == 0) return 0;
  SwitchTo(LastAccess::kRead);
  size_t got = std::fread(buffer, 1, n, stream_.get());
  // The end of the file or an error leaves the stream ready for the next try.
  if (got < n) std::clearerr(stream_.get());
  return got;
}

size_t CTextFile::Write(const void* buffer, size_t n) {
  if (!stream_ || n == 0) return 0;
  SwitchTo(LastAccess::kWrite);
  return std::fwrite(buffer, 1, n, stream_.get());
}

int64_t CTextFile::Seek(int64_t offset, int origin) {
  if (!stream_ || fseeko(stream_.get(), offset, origin) != 0) return -1;
  // The positioning call already allows either kind of access next, so no switch is pending.
  last_ = LastAccess::kNone;
  return ftello(stream_.get());
}

void CTextFile::Flush() {
  if (stream_) std::fflush(stream_.get());
}

void CTextFile::Close() {
  // name_ is kept here; the next OpenW clears it.
  stream_.reset();
  last_ = LastAccess::kNone;
}
