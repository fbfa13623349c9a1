/*
 * Lists a folder once, up front, and then walks that snapshot. FindFile splits the pattern into
 * folder and mask, collects and sorts the matching names, and stores their attributes, sizes and
 * times. FindNextFile moves an index through the stored entries, and the getters read the entry it
 * points at, so they show the state at the time of the search. After FindFile no entry is current
 * until FindNextFile has been called once.
 */
#include "core/files/CMyFileFind.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>

#include "core/CResultException.h"
#include "core/text/LetterCase.h"
#include "platform/OsPath.h"

namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t kFileTimeEpochShift = 11644473600;

// Lets a unique_ptr close the folder on the early returns of FindFile and when an exception passes
// through.
struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// "*" any run (also empty), "?" one unit, other units equal without letter case.
bool MatchesPattern(std::u16string_view name, std::u16string_view mask) {
  // Taken as a whole, this mask also matches names without a dot, which the general rule would
  // reject.
  if (mask == u"*.*") return true;
  constexpr size_t kNone = std::u16string_view::npos;
  // On a mismatch the scan returns to the latest star and lets it swallow one more unit. For name
  // "aab" and mask "*ab", the first "a" matches, the second fails against "b", so the star takes
  // one unit and "ab" then matches from index 1.
  size_t n = 0, m = 0, starMask = kNone, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == u'*') {
      starMask = m++;
      starName = n;
    } else if (m < mask.size() &&
               (mask[m] == u'?' || UpperCaseChar(mask[m]) == UpperCaseChar(name[n]))) {
      ++n;
      ++m;
    } else if (starMask != kNone) {
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == u'*') ++m;
  // Trailing stars may stand for nothing; anything else left in the mask means the name was too
  // short.
  return m == mask.size();
}

bool StatEntry(int folder, const char* name, struct statx& info) {
  constexpr unsigned kWanted = STATX_BASIC_STATS | STATX_BTIME;
  // Links are described by what they point at; a dangling link by itself.
  return ::statx(folder, name, AT_STATX_SYNC_AS_STAT, kWanted, &info) == 0 ||
         ::statx(folder, name, AT_STATX_SYNC_AS_STAT | AT_SYMLINK_NOFOLLOW, kWanted, &info) == 0;
}

}  // namespace

CMyFileFind::CMyFileFind() = default;

CMyFileFind::~CMyFileFind() = default;

const CMyFileFind::Entry* CMyFileFind::Found() const {
  // The pointer goes into entries_ and is valid only until the next search or Reset.
  return found_ ? &entries_[*found_] : nullptr;
}

void CMyFileFind::Reset() {
  entries_.clear();
  found_.reset();
  next_ = 0;
  searching_ = false;
  root_.clear();
}

std::u16string CMyFileFind::GetFileName() const {
  const Entry* entry = Found();
  return entry ? entry->name : std::u16string();
}

std::u16string CMyFileFind::GetFilePath() const {
  // A failed search clears the root as well, so this throws after one too. Between FindFile and
  // the first FindNextFile the name is empty and the path is the root alone.
  if (root_.empty()) throw CResultException(E_FAIL);
  std::u16string path = root_;
  if (path.back() != u'/' && path.back() != u'\\') path += u'/';
  return path + GetFileName();
}

std::u16string CMyFileFind::GetFileTitle() const {
  std::u16string name = GetFileName();
  size_t dot = name.rfind(u'.');
  // Only the last extension goes: "a.tar.gz" gives "a.tar", and ".profile" gives an empty title.
  return dot == std::u16string::npos ? name : name.substr(0, dot);
}

std::u16string CMyFileFind::GetFileURL() const { return u"file://" + GetFilePath(); }

std::u16string CMyFileFind::GetRoot() const { return root_; }

// The member pointer picks which of the entry's three stamps to read. Without a found entry the
// result is false and `time` is left untouched.
bool CMyFileFind::TimeOf(Stamp Entry::*stamp, int64_t& time) const {
  const Entry* entry = Found();
  if (!entry) return false;
  time_t seconds = static_cast<time_t>((entry->*stamp).seconds);
  std::tm local;
  // Years before 1900 have no time value.
  time = localtime_r(&seconds, &local) && local.tm_year >= 0 ? (entry->*stamp).seconds : 0;
  return true;
}

bool CMyFileFind::FileTimeOf(Stamp Entry::*stamp, uint64_t& fileTime) const {
  const Entry* entry = Found();
  if (!entry) return false;
  const Stamp& when = entry->*stamp;
  // An earlier moment would make the sum below negative and turn into a huge unsigned value, so it
  // becomes 0.
  if (when.seconds < -kFileTimeEpochShift) {
    fileTime = 0;
  } else {
    // Seconds 0 with 250 ns gives 11644473600 * 10,000,000 + 2 = 116444736000000002.
    fileTime = static_cast<uint64_t>(when.seconds + kFileTimeEpochShift) * 10'000'000u +
               when.nanoseconds / 100u;
  }
  return true;
}

bool CMyFileFind::GetLastWriteTime(int64_t& time) const { return TimeOf(&Entry::lastWrite, time); }

bool CMyFileFind::GetLastWriteFileTime(uint64_t& fileTime) const {
  return FileTimeOf(&Entry::lastWrite, fileTime);
}

bool CMyFileFind::GetLastAccessTime(int64_t& time) const {
  return TimeOf(&Entry::lastAccess, time);
}

bool CMyFileFind::GetLastAccessFileTime(uint64_t& fileTime) const {
  return FileTimeOf(&Entry::lastAccess, fileTime);
}

bool CMyFileFind::GetCreationTime(int64_t& time) const { return TimeOf(&Entry::creation, time); }

bool CMyFileFind::GetCreationFileTime(uint64_t& fileTime) const {
  return FileTimeOf(&Entry::creation, fileTime);
}

bool CMyFileFind::MatchesMask(uint32_t mask) const {
  const Entry* entry = Found();
  return entry && (entry->attributes & mask) != 0;
}

bool CMyFileFind::IsDots() const {
  const Entry* entry = Found();
  return entry && (entry->attributes & kAttributeDirectory) &&
         (entry->name == u"." || entry->name == u"..");
}

uint64_t CMyFileFind::GetLength() const {
  const Entry* entry = Found();
  return entry ? entry->length : 0;
}

bool CMyFileFind::FindFile(std::u16string_view pattern) {
  Reset();
  std::u16string path(pattern);
  std::replace(path.begin(), path.end(), u'\\', u'/');
  size_t slash = path.rfind(u'/');
  std::u16string_view mask = std::u16string_view(path).substr(slash + 1);
  std::string folder = slash == std::u16string::npos
                           ? std::string(".")
                           : platform::ToOsPath(std::u16string_view(path).substr(0, slash + 1));
  if (mask.empty()) return false;

  std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) return false;
  std::vector<std::string> names;
  while (const dirent* item = ::readdir(dir.get())) {
    if (MatchesPattern(platform::FromOsPath(item->d_name), mask)) names.emplace_back(item->d_name);
  }
  // readdir promises no order; sorting here fixes the order in which the entries are walked.
  std::sort(names.begin(), names.end());

  for (const std::string& name : names) {
    struct statx info;
    if (!StatEntry(::dirfd(dir.get()), name.c_str(), info)) continue;  // gone meanwhile
    Entry entry;
    entry.name = platform::FromOsPath(name);
    bool folderEntry = S_ISDIR(info.stx_mode);
    if (folderEntry) entry.attributes |= kAttributeDirectory;
    if (!(info.stx_mode & S_IWUSR)) entry.attributes |= kAttributeReadOnly;
    if (name[0] == '.') entry.attributes |= kAttributeHidden;
    // The normal bit stands alone: it is set only when no other attribute applies.
    if (entry.attributes == 0) entry.attributes = kAttributeNormal;
    entry.length = folderEntry ? 0 : info.stx_size;
    entry.lastWrite = {info.stx_mtime.tv_sec, info.stx_mtime.tv_nsec};
    entry.lastAccess = {info.stx_atime.tv_sec, info.stx_atime.tv_nsec};
    // The result mask tells whether the file system supplied a birth time; the field means nothing
    // without that bit.
    entry.creation = (info.stx_mask & STATX_BTIME)
                         ? Stamp{info.stx_btime.tv_sec, info.stx_btime.tv_nsec}
                         : entry.lastWrite;
    entries_.push_back(std::move(entry));
  }

  std::error_code error;
  std::filesystem::path root = std::filesystem::absolute(folder, error).lexically_normal();
  // The matches may all have vanished before they could be examined, which counts as no match.
  if (entries_.empty() || error) {
    Reset();
    return false;
  }
  root_ = platform::FromOsPath(root.native());
  if (root_.back() != u'/') root_ += u'/';
  searching_ = true;
  return true;
}

bool CMyFileFind::FindNextFile() {
  if (!searching_ || next_ >= entries_.size()) return false;
  // The result speaks of the entry after this one. With two matches the calls return true, then
  // false, and both have set a found entry; a further call returns false and keeps the last one.
  found_ = next_++;
  return next_ < entries_.size();
}

void CMyFileFind::CloseContext() { searching_ = false; }
