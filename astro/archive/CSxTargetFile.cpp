/*
 * Create opens a temporary file, Write appends to it, and Commit syncs, closes and renames it. A
 * non-empty temporary_ means there is still a file to remove, which Discard does on failure, on
 * reuse and at destruction.
 */
#include "astro/archive/CSxTargetFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "core/files/NoReplace.h"
#include "platform/OsPath.h"

namespace {

constexpr int kAttempts = 100;

std::string RandomSuffix() {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  thread_local std::mt19937 random{std::random_device{}()};
  std::string suffix(8, '0');
  // sizeof counts the terminating null, so 1 is taken off to leave 36 characters.
  for (char& c : suffix) c = kDigits[random() % (sizeof kDigits - 1)];
  return suffix;
}

}  // namespace

CSxTargetFile::~CSxTargetFile() { Discard(); }

void CSxTargetFile::Discard() {
  file_.Close();
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

bool CSxTargetFile::Create(std::u16string_view target) {
  Discard();
  target_ = platform::ToOsPath(target);
  size_t slash = target_.rfind('/');
  // The same folder keeps both names on one file system, as rename requires.
  std::string folder = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string name = folder + ".SFX" + RandomSuffix();
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      file_ = CFileDescriptor(fd);
      temporary_ = name;
      return true;
    }
    // O_EXCL refuses a name already taken; only that error is worth another random name.
    if (errno != EEXIST) return false;
  }
  return false;
}

bool CSxTargetFile::Write(const void* bytes, size_t n) {
  // An empty write just reports whether the file is open.
  if (!file_.IsOpen() || n == 0) return file_.IsOpen();
  if (file_.WriteAll(bytes, n)) return true;
  Discard();
  return false;
}

bool CSxTargetFile::Commit(bool replace) {
  if (!file_.IsOpen()) return false;
  bool ok = ::fsync(file_.Get()) == 0 && file_.Close();
  if (ok) {
    ok = replace ? ::rename(temporary_.c_str(), target_.c_str()) == 0
                 : RenameNoReplace(temporary_, target_);
  }
  if (ok) {
    // Cleared so that the destructor does not unlink it.
    temporary_.clear();
    return true;
  }
  Discard();
  return false;
}
