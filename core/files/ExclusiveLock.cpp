#include "core/files/ExclusiveLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

CFileDescriptor TakeExclusiveLock(const std::string& path, LockResult& result) {
  result = LockResult::kFailed;
  CFileDescriptor file(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!file.IsOpen()) return file;
  if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) result = LockResult::kHeldElsewhere;
    return CFileDescriptor();
  }
  result = LockResult::kTaken;
  return file;
}
