#include "templates/tables/BaseLockFile.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstdlib>

std::string BaseLockFile::PathFor(std::string_view idText) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string folder = runtime && *runtime ? runtime : "/tmp";
  if (folder.back() != '/') folder += '/';
  return folder + "MRB-" + std::string(idText);
}

std::unique_ptr<BaseLockFile> BaseLockFile::Take(std::string_view idText, Result& result) {
  result = Result::kFailed;
  const std::string path = PathFor(idText);
  CFileDescriptor file(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!file.IsOpen()) return nullptr;
  if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) result = Result::kHeldElsewhere;
    return nullptr;
  }
  result = Result::kTaken;
  return std::unique_ptr<BaseLockFile>(new BaseLockFile(std::move(file)));
}
