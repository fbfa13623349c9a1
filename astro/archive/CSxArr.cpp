/*
 * Reads an archive from the end of a file and writes its entries out as texts, bytes, digests or
 * files. Opening works backwards: the tag leads to the trailer, the trailer to the directory, and
 * the members are filled only after the whole directory has passed its checks. Lookups turn a
 * folder path into a group number, 1-based with 0 for the top level, and then search the entries
 * for that number and the name. File extraction ends in WriteEntryTo, most of it by way of
 * WriteBelow, which builds the target path. Because a lookup may append groups, groups_ is used
 * under its lock, while entries_ has none and must not change during other uses.
 */
#include "astro/archive/CSxArr.h"

#include <sys/stat.h>

#include <algorithm>
#include <new>
#include <stdexcept>

#include "astro/archive/SxFileRead.h"
#include "astro/archive/SxLayout.h"
#include "astro/archive/SxNames.h"
#include "astro/archive/SxPaths.h"
#include "astro/archive/SxRecordIo.h"
#include "core/files/CGzipMemReader.h"
#include "core/text/CTextSplitterA.h"
#include "core/text/CodePage1251.h"
#include "core/files/Md5Context.h"
#include "platform/OsPath.h"

namespace {

bool TargetExists(std::u16string_view target) {
  // lstat does not follow links, so a link that points nowhere still counts as an existing target.
  struct stat info;
  return ::lstat(platform::ToOsPath(target).c_str(), &info) == 0;
}

// The folder part of a system name: its text up to the last "\" or "/".
std::u16string_view FolderOf(std::u16string_view target) {
  size_t mark = target.find_last_of(u"\\/");
  return mark == std::u16string_view::npos ? std::u16string_view() : target.substr(0, mark);
}

// Position of the last tag in `window`, or npos.
size_t FindLastTag(const std::vector<uint8_t>& window) {
  constexpr size_t kLast = kSxTag.size() - 1;
  // The first position tried is the last one where a whole tag fits: 19993 for a window of 20000
  // and a tag of 7 bytes. The window must not be shorter than the tag, or the unsigned start value
  // is wrong.
  for (size_t i = window.size() - kSxTag.size() + 1; i-- > 0;) {
    size_t k = kLast;
    while (window[i + k] == kSxTag[k]) {
      if (k == 0) return i;
      --k;
    }
  }
  return std::string::npos;
}

// The inflated directory at D, or false.
bool ReadDirectoryBytes(const CFileDescriptor& file, uint64_t fileSize, uint64_t d,
                        std::vector<uint8_t>& directory) {
  uint8_t sizes[8];
  // The comparison with fileSize comes first, since the subtraction after it would wrap for a
  // larger d.
  if (d > fileSize || fileSize - d < sizeof sizes || !ReadSxFileAt(file, d, sizes, sizeof sizes)) {
    return false;
  }
  uint32_t storedLength = LoadSxU32(sizes);
  uint32_t rawLength = LoadSxU32(sizes + 4);
  // Two bytes are the least that the gzip signature test below can index, and the length is held
  // against the file before a buffer of that size is allocated.
  if (storedLength < 2 || fileSize - d - sizeof sizes < storedLength) return false;
  std::vector<uint8_t> stored(storedLength);
  if (!ReadSxFileAt(file, d + sizeof sizes, stored.data(), stored.size())) return false;
  if (stored[0] != 0x1F || stored[1] != 0x8B) return false;
  CGzipMemReader inflated(stored.data(), stored.size(), rawLength);
  // The inflated size must equal the announced one exactly; a shorter result is refused too.
  if (inflated.Status() != GzipStatus::kOk || inflated.Size() != rawLength) return false;
  directory.assign(inflated.Data(), inflated.Data() + inflated.Size());
  return true;
}

// True when the entry's data lie between the marker and the directory and its raw size can
// come from its stored size.
bool EntryFits(const stSxEntry& entry, uint64_t dataStart, uint64_t dataEnd) {
  // The sum is made in 64 bits, so a large offset cannot wrap round and seem to lie before
  // dataEnd.
  if (entry.offset < dataStart || uint64_t(entry.offset) + entry.DataSize() > dataEnd) {
    return false;
  }
  return !entry.compressed || SxRawSizePossible(entry.storedSize, entry.rawSize);
}

}  // namespace

CSxArr::CSxArr() = default;

CSxArr::~CSxArr() = default;

CSxArr& CSxArr::Instance() {
  static CSxArr archive;
  return archive;
}

int CSxArr::OpenOwnImage(std::u16string_view path) { return Instance().Open(path); }

int CSxArr::Open(std::u16string_view path) {
  Close();
  CFileDescriptor file = CFileDescriptor::OpenForReading(path);
  if (!file.IsOpen()) return kCannotOpen;
  // The directory is read from the local descriptor, so file_ and path_ are still empty if this
  // fails.
  int result = ReadDirectory(file);
  if (result != kOk) return result;
  file_ = std::make_shared<const CFileDescriptor>(std::move(file));
  // IsOpen tests path_, so it is set last, when the directory and the file are in place.
  path_ = platform::ToOsPath(path);
  return kOk;
}

const CFileDescriptor& CSxArr::File() const {
  // Stands in while nothing is open, so callers get a valid reference and need no null test.
  static const CFileDescriptor closed;
  return file_ ? *file_ : closed;
}

void CSxArr::Close() {
  file_.reset();
  path_.clear();
  entries_.clear();
  std::lock_guard lock(groupsLock_);
  groups_.clear();
}

int CSxArr::ReadDirectory(const CFileDescriptor& file) {
  // Emptying both lists first means that every kCorrupt return below leaves nothing of an earlier
  // directory.
  SetEntryCount(0);
  SetGroupCount(0);
  struct stat info;
  if (!file.IsOpen() || ::fstat(file.Get(), &info) != 0 || info.st_size < 0) return kCorrupt;
  auto fileSize = uint64_t(info.st_size);
  // This also keeps the subtraction for windowStart from wrapping.
  if (fileSize < kSxTagWindow) return kCorrupt;
  try {
    // Trailer: the tag nearest the end of the last window, R, D and M before it.
    uint64_t windowStart = fileSize - kSxTagWindow;
    std::vector<uint8_t> window(kSxTagWindow);
    if (!ReadSxFileAt(file, windowStart, window.data(), window.size())) return kCorrupt;
    size_t tag = FindLastTag(window);
    if (tag == std::string::npos) return kCorrupt;
    uint64_t t = windowStart + tag;
    // The three positions need 12 bytes before the tag; a smaller t would wrap in the subtraction
    // below.
    if (t < kSxTrailerSize) return kCorrupt;
    uint8_t trailer[kSxTrailerSize];
    if (!ReadSxFileAt(file, t - kSxTrailerSize, trailer, sizeof trailer)) return kCorrupt;
    uint64_t r = LoadSxU32(trailer);
    uint64_t d = LoadSxU32(trailer + 4);
    uint64_t m = LoadSxU32(trailer + 8);
    uint64_t recordsEnd = t - kSxTrailerSize;
    // The record block runs from r to the trailer and must hold a whole, non-zero number of
    // 64-byte records. With recordsEnd 1000, an r of 872 leaves 128 bytes, two records, while 900
    // leaves 100 and is refused.
    if (m >= d || r >= recordsEnd || (recordsEnd - r) % kSxRecordSize != 0) return kCorrupt;

    uint8_t marker[kSxMarker.size()];
    if (!ReadSxFileAt(file, m, marker, sizeof marker) ||
        !std::equal(kSxMarker.begin(), kSxMarker.end(), marker)) {
      return kCorrupt;
    }

    std::vector<uint8_t> directory;
    if (!ReadDirectoryBytes(file, fileSize, d, directory)) return kCorrupt;

    // Records: each count must fit the bytes left, each record must end inside the buffer.
    std::span<const uint8_t> bytes(directory);
    size_t pos = 0;
    uint32_t entryCount = 0;
    // Dividing the bytes left cannot overflow as multiplying the count could. With 210 bytes left,
    // at most 10 entries of 21 fixed bytes pass, so an absurd count is refused before the vector
    // is allocated.
    if (!GetSxU32(bytes, pos, entryCount) ||
        entryCount > (bytes.size() - pos) / kSxEntryFixedSize) {
      return kCorrupt;
    }
    std::vector<stSxEntry> entries(entryCount);
    for (stSxEntry& entry : entries) {
      if (!entry.Read(bytes, pos)) return kCorrupt;
    }
    uint32_t groupCount = 0;
    if (!GetSxU32(bytes, pos, groupCount) ||
        groupCount > (bytes.size() - pos) / kSxGroupFixedSize) {
      return kCorrupt;
    }
    std::vector<stSxGroup> groups(groupCount);
    // Parent numbers are 1-based, so element i may name at most i, which is the element just
    // before it. Element 2, for example, may have parent 0, 1 or 2.
    for (uint32_t i = 0; i < groupCount; ++i) {
      // A parent comes before its children, so folder chains always end at the top level.
      if (!groups[i].Read(bytes, pos) || groups[i].parent > i) return kCorrupt;
    }
    // Entries come before the groups in the directory, so their group numbers can be checked only
    // now. Later code indexes by these numbers without testing them again.
    for (const stSxEntry& entry : entries) {
      if (entry.group > groupCount || !EntryFits(entry, m + kSxMarker.size(), d)) return kCorrupt;
    }
    entries_ = std::move(entries);
    std::lock_guard lock(groupsLock_);
    groups_ = std::move(groups);
  } catch (const std::bad_alloc&) {
    // Every allocation comes before the moves into the members, so both lists are still empty
    // here.
    return kCorrupt;
  }
  return kOk;
}

uint32_t CSxArr::GroupIndex(uint32_t parent, std::string_view name) {
  std::lock_guard lock(groupsLock_);
  // A parent equal to the size is valid, being the last group. The check also keeps parents
  // numbered below the groups appended under them, which the upward walks need in order to end.
  if (parent > groups_.size()) throw std::invalid_argument("CSxArr::GroupIndex: no such parent");
  for (size_t i = 0; i < groups_.size(); ++i) {
    if (groups_[i].parent == parent && SxNamesEqual(groups_[i].name, name)) {
      return uint32_t(i + 1);
    }
  }
  groups_.push_back(stSxGroup{parent, std::string(name)});
  // The size after the append is the new group's 1-based number: the fourth group gets 4.
  return uint32_t(groups_.size());
}

uint32_t CSxArr::ResolveGroupPath(std::string_view path) {
  size_t colon = path.find(':');
  if (colon != std::string_view::npos) path.remove_prefix(colon + 1);
  std::string text(path);
  std::replace(text.begin(), text.end(), '/', '\\');
  CTextSplitterA parts(text, '\\', false);
  // Starts at the top level and descends one part at a time: "x:A/B" finds A under 0, then B under
  // the number of A. Folders that are missing are appended on the way.
  uint32_t group = 0;
  for (int i = 0; i < parts.Count(); ++i) {
    std::string_view part = parts.ItemView(i);
    // GroupIndex takes the lock itself, so it must not be held here; the mutex is not recursive.
    if (!part.empty()) group = GroupIndex(group, part);
  }
  return group;
}

std::string CSxArr::GroupPath(uint32_t index) const {
  std::lock_guard lock(groupsLock_);
  if (index > groups_.size()) throw std::invalid_argument("CSxArr::GroupPath: no such group");
  // These pointers go into groups_ and hold only while the lock does, as an append may move the
  // elements.
  std::vector<const std::string*> names;
  // Each step goes to a lower number until 0, collecting the names from the innermost folder
  // outwards; the loop below reverses them.
  for (uint32_t at = index; at != 0; at = groups_[at - 1].parent) {
    names.push_back(&groups_[at - 1].name);
  }
  std::string path;
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    if (!path.empty()) path += '\\';
    path += **name;
  }
  return path;
}

bool CSxArr::FindEntry(std::string_view path, stSxEntry& entry) {
  if (!IsOpen()) return false;
  SxPathParts parts = SplitSxEntryPath(path);
  std::string_view folder = parts.folder;
  while (!folder.empty() && folder.back() == '\\') folder.remove_suffix(1);
  // Without a "\" rfind gives npos, and npos + 1 is 0, so the whole folder text is taken.
  std::string_view last = folder.substr(folder.rfind('\\') + 1);
  uint32_t group = last.empty() ? 0 : GroupIndex(0, last);
  const stSxEntry* found = nullptr;
  for (const stSxEntry& candidate : entries_) {
    if (!SxNamesEqual(candidate.name, parts.name)) continue;
    if (candidate.group == group) {
      found = &candidate;
      break;
    }
    // A later entry of the same name overwrites this choice, so the last one stays unless the
    // wanted group turns up and ends the loop.
    found = &candidate;
  }
  if (found == nullptr) return false;
  entry = *found;
  return true;
}

// Resolves the whole folder path and has no fallback to other groups, unlike FindEntry. The
// pointer leads into entries_, so it is void once the archive is closed, reopened or resized.
const stSxEntry* CSxArr::FindInGroup(std::string_view path) {
  if (!IsOpen()) return nullptr;
  SxPathParts parts = SplitSxEntryPath(path);
  uint32_t group = ResolveGroupPath(parts.folder);
  for (const stSxEntry& entry : entries_) {
    if (entry.group == group && SxNamesEqual(entry.name, parts.name)) return &entry;
  }
  return nullptr;
}

bool CSxArr::ExtractToText(std::string_view path, std::u16string& text) {
  CSxArr& archive = Instance();
  // Cleared before the lookup, so a missing entry does not leave the caller's old text behind.
  text.clear();
  const stSxEntry* entry = archive.FindInGroup(path);
  if (entry == nullptr) return false;
  std::vector<uint8_t> bytes;
  if (!entry->ReadContent(archive.File(), bytes)) return false;
  try {
    TextFromUtf16Le(bytes, text);
  } catch (const std::bad_alloc&) {
    // Drops whatever part was converted before memory ran out.
    text.clear();
    return false;
  }
  return true;
}

bool CSxArr::ExtractToBytes(std::string_view path, std::vector<uint8_t>& bytes) {
  bytes.clear();
  const stSxEntry* entry = FindInGroup(path);
  return entry != nullptr && entry->ReadContent(File(), bytes);
}

bool CSxArr::ExtractEntryTo(std::string_view path, Md5Context& md5) {
  CSxArr& archive = Instance();
  const stSxEntry* entry = archive.FindInGroup(path);
  return entry != nullptr && entry->DigestMd5(archive.File(), md5);
}

int CSxArr::WriteEntryTo(std::u16string_view target, const stSxEntry& entry, bool overwrite) const {
  // Tested before the folders are made, so a skipped entry creates none.
  if (!overwrite && TargetExists(target)) return kTargetExists;
  if (!MakeFolders(FolderOf(target))) return kCannotOpen;
  return entry.WriteContentTo(File(), target, overwrite) ? kOk : kCannotOpen;
}

int CSxArr::ExtractFile(std::u16string_view target, std::string_view path, bool overwrite) {
  CSxArr& archive = Instance();
  // FindInGroup gives null for a closed archive as well, so this test is what tells kNotOpen from
  // kNoEntry.
  if (!archive.IsOpen()) return kNotOpen;
  const stSxEntry* entry = archive.FindInGroup(path);
  if (entry == nullptr) return kNoEntry;
  return archive.WriteEntryTo(target, *entry, overwrite);
}

int CSxArr::ExtractArchiveFile(std::string_view target, std::string_view path, bool overwrite) {
  return ExtractFile(FromCp1251(target), path, overwrite);
}

int CSxArr::WriteBelow(std::u16string_view folder, const std::vector<stSxGroup>& groups,
                       const stSxEntry& entry, bool overwrite, bool flat) const {
  // The target is built from archive names only, each of which must be one plain part.
  std::vector<const std::string*> names{&entry.name};
  if (!flat) {
    // Names are gathered from the entry outwards and joined in reverse: a.txt in B below A gives
    // folder\A\B\a.txt. The walk uses the caller's copy of the groups and so needs no lock.
    for (uint32_t at = entry.group; at != 0; at = groups[at - 1].parent) {
      names.push_back(&groups[at - 1].name);
    }
  }
  std::u16string target(folder);
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    // One bad name refuses the entry before any folder or file is made.
    if (!IsSafeSxName(**name)) return kCannotOpen;
    // A folder that already ends in a separator gets no second one, and an empty folder gets no
    // leading one, which would make the target absolute.
    if (!target.empty() && target.back() != u'\\' && target.back() != u'/') target += u'\\';
    target += FromCp1251(**name);
  }
  return WriteEntryTo(target, entry, overwrite);
}

int CSxArr::ExtractToFolder(std::u16string_view folder, std::string_view path, bool overwrite,
                            bool flat) {
  if (!IsOpen()) return kNotOpen;
  const stSxEntry* entry = FindInGroup(path);
  if (entry == nullptr) return kNoEntry;
  return WriteBelow(folder, Groups(), *entry, overwrite, flat);
}

int CSxArr::ExtractGroup(std::u16string_view folder, uint32_t group, bool overwrite,
                         bool recursive) {
  if (!IsOpen()) return kNotOpen;
  std::vector<stSxGroup> groups = Groups();
  if (group > groups.size()) throw std::invalid_argument("CSxArr::ExtractGroup: no such group");
  // Groups to write, each after its sub-groups; parents precede children, so this ends.
  std::vector<uint32_t> order;
  if (recursive) {
    // Indexed by group number, hence one element more than there are groups; element 0 lists the
    // top-level groups.
    std::vector<std::vector<uint32_t>> children(groups.size() + 1);
    for (uint32_t i = 0; i < groups.size(); ++i) children[groups[i].parent].push_back(i + 1);
    struct Step {
      uint32_t group;
      size_t next;
    };
    // An explicit stack replaces recursion, so deeply nested groups cannot exhaust the call stack.
    std::vector<Step> stack{{group, 0}};
    while (!stack.empty()) {
      Step& top = stack.back();
      if (top.next < children[top.group].size()) {
        // The child is read and the counter advanced before the push, which may move the stack and
        // leave top dangling.
        uint32_t child = children[top.group][top.next++];
        stack.push_back({child, 0});
      } else {
        // Reached when no child is left, so group 1 with sub-groups 2 and 3 gives the order 2, 3,
        // 1.
        order.push_back(top.group);
        stack.pop_back();
      }
    }
  } else {
    order.push_back(group);
  }
  // Sorting the entries by group once saves a pass over all of them for each group written.
  std::vector<std::vector<const stSxEntry*>> members(groups.size() + 1);
  for (const stSxEntry& entry : entries_) members[entry.group].push_back(&entry);
  int result = kOk;
  for (uint32_t at : order) {
    for (const stSxEntry* entry : members[at]) {
      int written = WriteBelow(folder, groups, *entry, overwrite, false);
      // A failure is remembered but does not stop the loop, and kTargetExists counts as a skip,
      // not a failure.
      if (written == kCannotOpen) result = kCannotOpen;
    }
  }
  return result;
}

int CSxArr::ExtractFolder(std::u16string_view folder, std::string_view folderPath, bool overwrite,
                          bool recursive) {
  if (!IsOpen()) return kNotOpen;
  return ExtractGroup(folder, ResolveGroupPath(folderPath), overwrite, recursive);
}

int CSxArr::ExtractAll(std::u16string_view folder, bool overwrite) {
  if (!IsOpen()) return kNotOpen;
  std::vector<stSxGroup> groups = Groups();
  int result = kOk;
  for (const stSxEntry& entry : entries_) {
    if (WriteBelow(folder, groups, entry, overwrite, false) == kCannotOpen) result = kCannotOpen;
  }
  return result;
}

void CSxArr::SetEntryCount(size_t n) { entries_.resize(n); }

void CSxArr::SetGroupCount(size_t n) {
  std::lock_guard lock(groupsLock_);
  groups_.resize(n);
}

void CSxArr::AddSourceFile(std::vector<stSxEntry>& list, std::string_view sourcePath,
                           std::string_view name, uint32_t group, uint32_t rawSize) {
  stSxEntry entry;
  entry.sourcePath = sourcePath;
  entry.name = name;
  entry.group = group;
  entry.rawSize = rawSize;
  list.push_back(std::move(entry));
}

void CSxArr::ClearEntries(std::vector<stSxEntry>& list) { list.clear(); }

std::vector<stSxGroup> CSxArr::Groups() const {
  // Returns a copy because a reference would outlive the lock while another thread's lookup
  // appends.
  std::lock_guard lock(groupsLock_);
  return groups_;
}

size_t CSxArr::GroupCount() const {
  std::lock_guard lock(groupsLock_);
  return groups_.size();
}
