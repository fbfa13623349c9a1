/*
 * Takes an exclusive lock on a file named after the base id and hands it back as an object that
 * holds the lock while it lives.
 */
#include "templates/tables/BaseLockFile.h"

#include <cstdlib>

#include "core/files/ExclusiveLock.h"

std::string BaseLockFile::PathFor(std::string_view idText) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // An empty variable counts as unset, so folder.back() below has a character to look at.
  std::string folder = runtime && *runtime ? runtime : "/tmp";
  if (folder.back() != '/') folder += '/';
  return folder + "MRB-" + std::string(idText);
}

std::unique_ptr<BaseLockFile> BaseLockFile::Take(std::string_view idText, Result& result) {
  LockResult taken = LockResult::kFailed;
  CFileDescriptor file = TakeExclusiveLock(PathFor(idText), taken);
  result = taken == LockResult::kTaken         ? Result::kTaken
           : taken == LockResult::kHeldElsewhere ? Result::kHeldElsewhere
                                                 : Result::kFailed;
  if (!file.IsOpen()) return nullptr;
  // The constructor is private, so make_unique cannot be used here.
  return std::unique_ptr<BaseLockFile>(new BaseLockFile(std::move(file)));
}
