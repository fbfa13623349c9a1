// gen-century <code> [folder]: writes the century file "QFC/<code>.qfc" below the folder (the
// current one by default), computed from the ephemeris files of /usr/share/libswe/ephe, on
// VELMORA_GEN_THREADS threads (default and most: one per core).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/centurygen/CenturyGenerator.h"
#include "tools/common/YearWorkers.h"

// Returns 2 for bad arguments, 1 when generating or writing fails, and 0 otherwise. The target is
// opened only after the whole century is packed, so a failed generation leaves an existing file as
// it was.
int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: gen-century <code> [folder]\n");
    return 2;
  }
  char* end = nullptr;
  const long code = std::strtol(argv[1], &end, 10);
  // A rest after the number, as in "10000x", is refused. An empty argument parses as 0 and falls
  // to the range check.
  if (*end != '\0' || code < 5000 || code > 11900 || code % 100 != 0) {
    std::fprintf(stderr, "gen-century: %s is not a century code 5000 .. 11900\n", argv[1]);
    return 2;
  }
  const char* ephemeris = std::getenv("VELMORA_EPHE_DIR");
  const std::string folder = ephemeris != nullptr ? ephemeris : "/usr/share/libswe/ephe";
  UseEphemerisFolder(folder);
  const int threads = GeneratorThreads();
  std::vector<uint8_t> bytes;
  std::string error;
  // The library is set up per thread, so the folder also goes along as a callback for the workers.
  if (!GenerateCenturyFile(static_cast<int>(code), bytes, error, threads,
                           [&folder] { UseEphemerisFolder(folder); })) {
    std::fprintf(stderr, "gen-century: %s\n", error.c_str());
    return 1;
  }
  const std::filesystem::path target = std::filesystem::path(argc == 3 ? argv[2] : ".") / "QFC";
  std::error_code failure;
  // The error code form does not throw; a folder that could not be made shows when the stream
  // fails below.
  std::filesystem::create_directories(target, failure);
  const std::filesystem::path path = target / (std::to_string(code) + ".qfc");
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so the check that follows also sees late write errors.
  out.close();
  if (!out) {
    std::fprintf(stderr, "gen-century: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
