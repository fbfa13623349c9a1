#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

// A text file on the C stdio layer. Text writes turn "\n" into CR LF and UTF-16 into code page
// 1251; line reads accept CR LF or LF and drop both. Read, Write, Seek and Tell work on raw
// bytes. Failures come back as results; nothing is shown.
class CTextFile {
 public:
  CTextFile();
  virtual ~CTextFile();
  CTextFile(const CTextFile&) = delete;
  CTextFile& operator=(const CTextFile&) = delete;

  // Writes an 8-bit text, "\n" as CR LF; 0 on success, EOF (-1) on failure.
  virtual int WriteTextA(std::string_view text);
  // Writes a UTF-16 text as code page 1251, "\n" as CR LF; 0 on success, EOF (-1) on failure.
  virtual int WriteTextW(std::u16string_view text);
  // Reads one line of any length into `line` (code page 1251 to UTF-16), without its CR LF or
  // LF. False at the end of the file and on a read error (the error is cleared).
  virtual bool ReadLineW(std::u16string& line);
  // Reads one line of bytes into `line`, as ReadLineW.
  virtual bool ReadLineA(std::string& line);
  // The current position (bytes); 0 when it cannot be had.
  virtual int64_t Tell();
  // Opens a file by its system name: for reading when `read` is set ("rt"), else for appending
  // when `append` is set ("a+t"), else created anew for writing and reading ("w+t"). A file
  // still open is closed first. False (and closed) on failure.
  virtual bool OpenW(std::u16string_view name, bool read, bool append);
  // Opens a file by a code page 1251 name, as OpenW.
  virtual bool OpenA(std::string_view name, bool read, bool append);
  // Reads up to `n` bytes; the count read (bytes); a short count at the end of the file.
  virtual size_t Read(void* buffer, size_t n);
  // Writes `n` bytes unchanged; the count written (bytes).
  virtual size_t Write(const void* buffer, size_t n);
  // Moves by `offset` bytes from SEEK_SET, SEEK_CUR or SEEK_END; the new position (bytes), -1
  // on failure.
  virtual int64_t Seek(int64_t offset, int origin);
  // Flushes the stream when open.
  virtual void Flush();
  // Closes the file when open.
  virtual void Close();

  // True while a file is open.
  bool IsOpen() const { return stream_ != nullptr; }
  // The name the file was opened with.
  const std::u16string& GetName() const { return name_; }

 private:
  struct StreamCloser {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
  };
  enum class LastAccess { kNone, kRead, kWrite };

  // Makes the stream ready for a read or a write after the other kind of access.
  void SwitchTo(LastAccess access);
  // Writes `text` with every "\n" as CR LF.
  int WriteWithCrLf(std::string_view text);

  std::unique_ptr<std::FILE, StreamCloser> stream_;
  std::u16string name_;
  LastAccess last_ = LastAccess::kNone;
};
