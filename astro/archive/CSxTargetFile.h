#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/files/CFileDescriptor.h"

// A file written under a temporary name in the target's own folder that takes the target's
// name only when all of it is on the disk, so a failed write leaves no partial file and keeps
// an old target. Renaming also replaces a program file that is running.
class CSxTargetFile {
 public:
  CSxTargetFile() = default;
  // Removes a temporary file that was not committed.
  ~CSxTargetFile();
  CSxTargetFile(const CSxTargetFile&) = delete;
  CSxTargetFile& operator=(const CSxTargetFile&) = delete;

  // Creates the temporary file beside `target` (a system name); false when it cannot be made.
  bool Create(std::u16string_view target);
  // Appends `n` bytes; false on an error (a full disk, a size limit).
  bool Write(const void* bytes, size_t n);
  // Flushes the file to the disk and gives it the target's name, replacing an old target when
  // `replace`; false (the temporary file removed, an old target kept) on any failure.
  bool Commit(bool replace);

 private:
  void Discard();

  std::string target_;     // OS path of the target
  std::string temporary_;  // OS path of the temporary file, empty when none is held
  CFileDescriptor file_;
};
