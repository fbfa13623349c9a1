#include "tests/support/FuzzSupport.h"

#include <errno.h>
#include <stdlib.h>

#include <cstdio>
#include <string>
#include <system_error>

namespace testsupport {
namespace {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::error_code error;
    const bool shm = std::filesystem::is_directory("/dev/shm", error);
    std::string pattern = shm ? "/dev/shm/velmora-fuzz-XXXXXX" : "/tmp/velmora-fuzz-XXXXXX";
    Require(mkdtemp(pattern.data()) != nullptr, "cannot make a scratch folder");
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what);
    std::abort();
  }
}

const std::filesystem::path& FuzzScratchFolder() {
  static const ScratchFolder folder;
  return folder.Path();
}

}  // namespace testsupport
