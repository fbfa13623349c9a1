// gen-voidmoon <code> [folder]: writes the void-of-course file "MDC/<code>.mdc" below the folder
// (the current one by default) from the century file "QFC/<code>.qfc" there and the ephemeris
// files of /usr/share/libswe/ephe (or of VELMORA_EPHE_DIR), on VELMORA_GEN_THREADS threads
// (default and most: one per core).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/centurygen/CenturyGenerator.h"
#include "tools/common/YearWorkers.h"
#include "tools/voidmoongen/VoidMoonGenerator.h"

// Exit code 2 stands for wrong arguments, 1 for a failed read, generation or write.
int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: gen-voidmoon <code> [folder]\n");
    return 2;
  }
  char* end = nullptr;
  const long code = std::strtol(argv[1], &end, 10);
  // An empty argument parses as 0 and fails the range check, "5000x" stops at the x, and 5050
  // fails the test for whole centuries.
  if (*end != '\0' || code < 5000 || code > 11900 || code % 100 != 0) {
    std::fprintf(stderr, "gen-voidmoon: %s is not a century code 5000 .. 11900\n", argv[1]);
    return 2;
  }
  const std::filesystem::path folder = argc == 3 ? argv[2] : ".";
  const std::filesystem::path source = folder / "QFC" / (std::to_string(code) + ".qfc");
  std::ifstream in(source, std::ios::binary);
  const std::vector<uint8_t> qfc((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
  // A file that does not open ends here. An empty or short one passes and is refused by its size
  // in ReadMoonIngresses.
  if (!in.good() && !in.eof()) {
    std::fprintf(stderr, "gen-voidmoon: cannot read %s\n", source.c_str());
    return 1;
  }
  const char* ephemeris = std::getenv("VELMORA_EPHE_DIR");
  const std::string ephemerisFolder = ephemeris != nullptr ? ephemeris : "/usr/share/libswe/ephe";
  // This sets up the library for the main thread, which reads the ingresses and looks for the one
  // before the century. The lambda below does the same for each worker.
  UseEphemerisFolder(ephemerisFolder);
  std::vector<uint8_t> bytes;
  std::string error;
  if (!GenerateVoidMoonFile(static_cast<int>(code), qfc, bytes, error, GeneratorThreads(),
                            [&ephemerisFolder] { UseEphemerisFolder(ephemerisFolder); })) {
    std::fprintf(stderr, "gen-voidmoon: %s: %s\n", source.c_str(), error.c_str());
    return 1;
  }
  std::error_code failure;
  // A failure here is not reported at once: without the folder the open below fails, and the check
  // after the close catches it.
  std::filesystem::create_directories(folder / "MDC", failure);
  const std::filesystem::path path = folder / "MDC" / (std::to_string(code) + ".mdc");
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the last buffered bytes, so the check must come after it to see a late write
  // error.
  out.close();
  if (!out) {
    std::fprintf(stderr, "gen-voidmoon: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
