#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/files/CFileDescriptor.h"
#include "templates/tables/CFieldSet.h"

// The mark that a record base is open on this computer: the lock file
// "$XDG_RUNTIME_DIR/MRB-<base id text>" (the system temporary folder when the variable is
// unset) held with an exclusive flock. Closing it releases the lock; the file stays.
class BaseLockFile : public BaseLockHolder {
 public:
  // How taking the lock went.
  enum class Result { kTaken, kHeldElsewhere, kFailed };

  // Tries to take the lock of the base id's text; the holder when taken (none otherwise).
  static std::unique_ptr<BaseLockFile> Take(std::string_view idText, Result& result);
  // The lock file's path for the id text.
  static std::string PathFor(std::string_view idText);

  ~BaseLockFile() override = default;

 private:
  explicit BaseLockFile(CFileDescriptor file) : file_(std::move(file)) {}
  CFileDescriptor file_;
};
