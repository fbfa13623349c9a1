#include "updater/download/UpdaterTempFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

#include "platform/OsPath.h"

int UpdaterTempFile(std::u16string_view folder, uint32_t size, std::u16string& path,
                    CFileDescriptor& file) {
  path.clear();
  file = CFileDescriptor();
  const std::string folderName = platform::ToOsPath(folder);
  // Never more than the folder's free room is reserved.
  struct statvfs room {};
  if (statvfs(folderName.empty() ? "." : folderName.c_str(), &room) == 0 &&
      uint64_t(room.f_bavail) * room.f_frsize < size) {
    return ENOSPC;
  }
  std::string name = folderName + "MRTXXXXXX.TMP";
  const int fd = mkostemps(name.data(), 4, O_CLOEXEC);
  if (fd < 0) return errno;
  CFileDescriptor made(fd);
  int error = 0;
  if (ftruncate(fd, off_t(size)) != 0) {
    error = errno;
  } else if (size > 0) {
    // A file system without reservation still takes the file; a full one does not.
    const int reserved = posix_fallocate(fd, 0, off_t(size));
    if (reserved == ENOSPC) error = ENOSPC;
  }
  if (error != 0) {
    made.Close();
    unlink(name.c_str());
    return error;
  }
  path = platform::FromOsPath(name);
  file = std::move(made);
  return 0;
}
