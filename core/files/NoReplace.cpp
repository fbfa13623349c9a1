/*
 * Moves and copies files while keeping whatever is already at the target. Both functions leave the
 * existence check to the system call that creates the name; only the rename has a fallback that
 * checks first.
 */
#include "core/files/NoReplace.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "core/files/CFileDescriptor.h"

bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // These two errors mean that the kernel or file system does not support the flag. Others are
  // final and stay in errno for the caller.
  if (errno != EINVAL && errno != ENOSYS) return false;
  struct stat info;
  // lstat does not follow links, so a dangling link at the target counts as existing too.
  if (::lstat(to.c_str(), &info) == 0) {
    errno = EEXIST;
    return false;
  }
  if (errno != ENOENT) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool CopyToNewFile(std::u16string_view from, const std::string& to) {
  CFileDescriptor source = CFileDescriptor::OpenForReading(from);
  struct stat info;
  if (!source.IsOpen() || ::fstat(source.Get(), &info) != 0) return false;
  // O_EXCL makes the open fail on an existing name, so the unlink below is reached only for a file
  // created here.
  CFileDescriptor target(
      ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 0777));
  if (!target.IsOpen()) return false;
  std::vector<char> buffer(65536);
  bool ok = true;
  for (;;) {
    ssize_t got = source.ReadUpTo(buffer.data(), buffer.size());
    if (got < 0 || (got > 0 && !target.WriteAll(buffer.data(), size_t(got)))) {
      ok = false;
      break;
    }
    if (size_t(got) < buffer.size()) break;
  }
  ok = ok && ::fsync(target.Get()) == 0;
  // Close stands first so that it runs even after an error; its own failure also fails the copy.
  ok = target.Close() && ok;
  if (!ok) ::unlink(to.c_str());
  return ok;
}
