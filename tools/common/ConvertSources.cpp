/*
 * Runs a converter over the sources of a command line and gives it the file access it needs.
 * ConvertEachSource pairs each source with a target in the output folder; the callback can read
 * with ReadWholeFile and store its result with ReplaceFile.
 */
#include "tools/common/ConvertSources.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

namespace tools {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool ReplaceFile(const std::filesystem::path& target, const std::string& bytes) {
  const std::filesystem::path temporary = target.string() + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    // The block's end closes the stream and writes out its buffer, so the rename below moves a
    // finished file.
    if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, target, error);
  return !error;
}

int ConvertEachSource(int argc, char** argv, const char* tool,
                      const std::function<bool(const std::filesystem::path& source,
                                               const std::filesystem::path& target)>& convert) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER SOURCE...\n", tool);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  for (int i = 2; i < argc; ++i) {
    const std::filesystem::path source = argv[i];
    // Only the file name is kept, so sources of the same name from different folders share one
    // target, and the later one replaces the earlier.
    if (!convert(source, folder / source.filename())) {
      std::fprintf(stderr, "%s: cannot convert %s\n", tool, argv[i]);
      return 1;
    }
  }
  return 0;
}

}  // namespace tools
