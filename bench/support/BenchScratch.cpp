#include "support/BenchScratch.h"

#include <cstdlib>
#include <string>
#include <system_error>

const std::filesystem::path& BenchScratchFolder() {
  static const struct Scratch {
    Scratch() {
      std::string pattern =
          (std::filesystem::temp_directory_path() / "velmora-bench-XXXXXX").string();
      if (mkdtemp(pattern.data()) == nullptr) std::abort();
      path = pattern;
    }
    ~Scratch() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
  } scratch;
  return scratch.path;
}
