/*
 * Opens a lock file and tries flock on it once; each failure path returns an empty descriptor, and
 * the opened one closes as it goes out of scope.
 */
#include "core/files/ExclusiveLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

CFileDescriptor TakeExclusiveLock(const std::string& path, LockResult& result, int* error) {
  result = LockResult::kFailed;
  const auto failed = [error](int number) {
    if (error != nullptr) *error = number;
    return CFileDescriptor();
  };
  if (error != nullptr) *error = 0;
  CFileDescriptor file(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!file.IsOpen()) return failed(errno);
  if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) {
    const int number = errno;
    // Another open of the same file holds the lock, possibly one in this very process.
    if (number == EWOULDBLOCK) result = LockResult::kHeldElsewhere;
    return failed(number);
  }
  result = LockResult::kTaken;
  return file;
}
