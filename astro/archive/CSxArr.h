#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "astro/archive/stSxEntry.h"
#include "astro/archive/stSxGroup.h"
#include "core/files/CFileDescriptor.h"

class Md5Context;

// The archive appended to a program file: its directory of entries and groups, and the file it
// was read from, which stays open while the archive is. Entry paths are code page 1251 texts
// "GROUP\SUB\name"; names compare ignoring letter case.
//
// Every read of the file is made at an absolute position, so any number of threads may read
// entries at once; the groups that lookups of missing folders append are guarded by a lock.
// Opening, closing and composing are not meant to run beside other uses.
class CSxArr {
 public:
  // Results of the archive operations.
  static constexpr int kCorrupt = 1001;       // no readable archive
  static constexpr int kOk = 1002;            // success
  static constexpr int kNoEntry = 1003;       // no entry of that path
  static constexpr int kTargetExists = 1004;  // the target exists and overwriting is off
  static constexpr int kCannotOpen = 1005;    // a file cannot be opened or written
  static constexpr int kNotOpen = 1006;       // no archive is open

  // An empty archive: no path, no file, no entries, no groups.
  CSxArr();
  virtual ~CSxArr();
  CSxArr(const CSxArr&) = delete;
  CSxArr& operator=(const CSxArr&) = delete;

  // The process-wide archive of the running program.
  static CSxArr& Instance();

  // Opens the program file at `path` on the process-wide archive (Open).
  static int OpenOwnImage(std::u16string_view path);
  // Closes what is open, then opens the file at `path` (a system name) and reads its archive:
  // kOk, kCannotOpen when the file cannot be opened, kCorrupt when it holds no sound archive.
  // Anything but kOk leaves the archive empty.
  int Open(std::u16string_view path);
  // Reads the trailer and the directory of the archive at the end of `file`; kOk, or kCorrupt
  // with no entries and no groups.
  int ReadDirectory(const CFileDescriptor& file);
  // Closes the file and empties the archive.
  void Close();
  // True while an archive is open.
  bool IsOpen() const { return !path_.empty(); }
  // The OS path of the open file; empty while none is open.
  const std::string& Path() const { return path_; }
  // The open file, shared with readers that read it at positions only (so that no reader
  // opens it again); null while none is open. It stays open while a reader holds it.
  std::shared_ptr<const CFileDescriptor> SharedFile() const { return file_; }

  // 1-based index of the group under `parent` whose name equals `name` ignoring case; when
  // there is none such a group is appended. Throws std::invalid_argument for a parent beyond
  // the groups.
  uint32_t GroupIndex(uint32_t parent, std::string_view name);
  // The group of a folder path: only the text after the first ":" counts, "/" reads as "\",
  // empty parts are skipped, and each part is looked up (GroupIndex) under the one before it.
  // 0 for an empty path.
  uint32_t ResolveGroupPath(std::string_view path);
  // The folder path of group `index`: the names from the top level down joined by "\"; "" for
  // 0. Throws std::invalid_argument for an index beyond the groups.
  std::string GroupPath(uint32_t index) const;

  // Finds an entry by the last part of the path's folder (a top-level group) and its name: the
  // first entry of that group, else the last entry of that name in any group. False when no
  // entry bears the name or no archive is open.
  bool FindEntry(std::string_view path, stSxEntry& entry);
  // Reads the entry `path` of the process-wide archive as a UTF-16 little-endian text; false
  // when there is no such entry or it cannot be read.
  static bool ExtractToText(std::string_view path, std::u16string& text);
  // Reads the content of entry `path` (inflated when compressed); false when there is no such
  // entry or it cannot be read.
  bool ExtractToBytes(std::string_view path, std::vector<uint8_t>& bytes);
  // Digests the content of entry `path` of the process-wide archive into `md5`; false when
  // there is no such entry or it cannot be read.
  static bool ExtractEntryTo(std::string_view path, Md5Context& md5);

  // Writes entry `path` of the process-wide archive to the file `target` (a system name),
  // making its folders: kOk, kNotOpen, kNoEntry, kTargetExists (the target is left as it is),
  // or kCannotOpen when writing failed (no partial file is left, an old target is kept).
  static int ExtractFile(std::u16string_view target, std::string_view path, bool overwrite);
  // ExtractFile with a code page 1251 target.
  static int ExtractArchiveFile(std::string_view target, std::string_view path, bool overwrite);
  // Writes entry `path` to folder/name when `flat`, else to folder/GROUP/…/name; results as for
  // ExtractFile, and kCannotOpen for an entry whose names cannot lie below the folder.
  int ExtractToFolder(std::u16string_view folder, std::string_view path, bool overwrite, bool flat);
  // Writes every entry of `group` (and, when `recursive`, first those of its sub-groups) to
  // folder/GROUP/…/name, skipping existing targets unless `overwrite`: kOk, kNotOpen, or
  // kCannotOpen when some entry could not be written or has a name that cannot lie below the
  // folder (the others are written). Throws std::invalid_argument for a group beyond the groups.
  int ExtractGroup(std::u16string_view folder, uint32_t group, bool overwrite, bool recursive);
  // ExtractGroup of the group that ResolveGroupPath gives for `folderPath`.
  int ExtractFolder(std::u16string_view folder, std::string_view folderPath, bool overwrite,
                    bool recursive);
  // Writes every entry to folder/GROUP/…/name, results as for ExtractGroup.
  int ExtractAll(std::u16string_view folder, bool overwrite);

  // Resizes the entries; new ones are empty records.
  void SetEntryCount(size_t n);
  // Resizes the groups; new ones are empty records.
  void SetGroupCount(size_t n);
  // Appends an entry to a list being composed: raw, no offset yet.
  static void AddSourceFile(std::vector<stSxEntry>& list, std::string_view sourcePath,
                            std::string_view name, uint32_t group, uint32_t rawSize);
  // Empties a list being composed.
  static void ClearEntries(std::vector<stSxEntry>& list);

  // The entries in directory order.
  const std::vector<stSxEntry>& Entries() const { return entries_; }
  // A copy of the groups in directory order (group index i + 1 is element i).
  std::vector<stSxGroup> Groups() const;
  // Number of groups.
  size_t GroupCount() const;

 private:
  // The first entry of the group that the whole folder part resolves to and of that name.
  const stSxEntry* FindInGroup(std::string_view path);
  // Writes one entry below `folder`; kOk, kTargetExists or kCannotOpen.
  int WriteBelow(std::u16string_view folder, const std::vector<stSxGroup>& groups,
                 const stSxEntry& entry, bool overwrite, bool flat) const;
  int WriteEntryTo(std::u16string_view target, const stSxEntry& entry, bool overwrite) const;

  std::vector<stSxEntry> entries_;
  std::vector<stSxGroup> groups_;
  // The open file (never null: a closed descriptor while none is open).
  const CFileDescriptor& File() const;

  std::shared_ptr<const CFileDescriptor> file_;
  std::string path_;
  mutable std::mutex groupsLock_;  // guards groups_
};
