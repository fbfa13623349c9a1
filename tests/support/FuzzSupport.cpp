#include "tests/support/FuzzSupport.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

namespace testsupport {
namespace {

// The scratch folder once made, so that a stopped run removes it too.
std::filesystem::path& MadeFolder() {
  static std::filesystem::path made;
  return made;
}

void RemoveMadeFolder() {
  std::error_code ignored;
  if (!MadeFolder().empty()) std::filesystem::remove_all(MadeFolder(), ignored);
}

class ScratchFolder {
 public:
  ScratchFolder() {
    std::error_code error;
    // A campaign names the folder to use, and removes it whatever way its runs end.
    const char* given = std::getenv("VELMORA_FUZZ_SCRATCH");
    const bool shm = std::filesystem::is_directory("/dev/shm", error);
    std::string pattern = given != nullptr && *given != '\0'
                              ? std::string(given) + "/velmora-fuzz-XXXXXX"
                          : shm ? "/dev/shm/velmora-fuzz-XXXXXX"
                                : "/tmp/velmora-fuzz-XXXXXX";
    Require(mkdtemp(pattern.data()) != nullptr, "cannot make a scratch folder");
    path_ = pattern;
    MadeFolder() = path_;
  }
  ~ScratchFolder() { RemoveMadeFolder(); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "ERROR: %s: %s\n", program_invocation_short_name, what);
    RemoveMadeFolder();
    std::abort();
  }
}

void ForEachPart(const uint8_t* data, size_t size,
                 const std::function<void(const uint8_t*, size_t)>& part) {
  const size_t step = kPartSeparator.size();
  size_t at = 0;
  while (true) {
    // memmem: libFuzzer learns the separator from it.
    const void* next = at < size ? memmem(data + at, size - at, kPartSeparator.data(), step)
                                 : nullptr;
    const size_t end = next ? size_t(static_cast<const uint8_t*>(next) - data) : size;
    const size_t length = end - at;
    std::unique_ptr<uint8_t[]> block(new uint8_t[length]);
    if (length > 0) std::memcpy(block.get(), data + at, length);
    part(block.get(), length);
    if (!next) return;
    at = end + step;
  }
}

const std::filesystem::path& FuzzScratchFolder() {
  static const ScratchFolder folder;
  return folder.Path();
}

}  // namespace testsupport
