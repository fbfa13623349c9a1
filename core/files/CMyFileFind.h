#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Walks the entries of one folder that match a name pattern ("*" any run, "?" one character,
// letter case ignored, "*.*" every name), in byte order of the names. Usual loop:
//   if (find.FindFile(pattern)) { bool more; do { more = find.FindNextFile(); use(find); }
//   while (more); }
class CMyFileFind {
 public:
  // Attribute bits of an entry, with their Windows values.
  static constexpr uint32_t kAttributeReadOnly = 0x01;
  static constexpr uint32_t kAttributeHidden = 0x02;
  static constexpr uint32_t kAttributeDirectory = 0x10;
  static constexpr uint32_t kAttributeNormal = 0x80;

  CMyFileFind();
  virtual ~CMyFileFind();
  CMyFileFind(const CMyFileFind&) = delete;
  CMyFileFind& operator=(const CMyFileFind&) = delete;

  // Name of the found entry, empty when there is none.
  virtual std::u16string GetFileName() const;
  // Root and name of the found entry; throws CResultException(E_FAIL) before any search.
  virtual std::u16string GetFilePath() const;
  // Name of the found entry without its extension.
  virtual std::u16string GetFileTitle() const;
  // "file://" and the file path; throws as GetFilePath.
  virtual std::u16string GetFileURL() const;
  // Absolute folder of the pattern, ending with "/"; empty before any search.
  virtual std::u16string GetRoot() const;
  // Time of the last write: seconds since 1970-01-01 UTC (0 before 1900 in local time).
  virtual bool GetLastWriteTime(int64_t& time) const;
  // Time of the last write: 100-ns units since 1601-01-01 UTC.
  virtual bool GetLastWriteFileTime(uint64_t& fileTime) const;
  // Time of the last access, as GetLastWriteTime.
  virtual bool GetLastAccessTime(int64_t& time) const;
  // Time of the last access, as GetLastWriteFileTime.
  virtual bool GetLastAccessFileTime(uint64_t& fileTime) const;
  // Birth time (the last write time where the file system keeps none), as GetLastWriteTime.
  virtual bool GetCreationTime(int64_t& time) const;
  // Birth time, as GetLastWriteFileTime.
  virtual bool GetCreationFileTime(uint64_t& fileTime) const;
  // True when the found entry has any of the attribute bits of `mask`.
  virtual bool MatchesMask(uint32_t mask) const;
  // True when the found entry is the folder "." or "..".
  virtual bool IsDots() const;
  // Starts a search for a pattern ("\" or "/" as the folder mark); false when nothing matches.
  virtual bool FindFile(std::u16string_view pattern = u"*.*");
  // Makes the next match the found entry; true when a further match is waiting.
  virtual bool FindNextFile();
  // Ends the search; the found entry stays readable.
  virtual void CloseContext();
  // Size of the found entry in bytes; 0 for a folder or when there is none.
  uint64_t GetLength() const;

 private:
  struct Stamp {
    int64_t seconds = 0;
    uint32_t nanoseconds = 0;
  };
  struct Entry {
    std::u16string name;
    uint32_t attributes = 0;
    uint64_t length = 0;
    Stamp lastWrite;
    Stamp lastAccess;
    Stamp creation;
  };

  // The found entry, null when there is none.
  const Entry* Found() const;
  // Forgets the search, its matches and its root.
  void Reset();
  bool TimeOf(Stamp Entry::*stamp, int64_t& time) const;
  bool FileTimeOf(Stamp Entry::*stamp, uint64_t& fileTime) const;

  std::vector<Entry> entries_;
  std::optional<size_t> found_;
  size_t next_ = 0;
  bool searching_ = false;
  std::u16string root_;
};
