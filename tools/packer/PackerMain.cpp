// velmora-pack PROGRAM MANIFEST OUTPUT: writes PROGRAM with the archive of the files that
// MANIFEST lists appended to OUTPUT (which may be PROGRAM itself), then reads the result back.
#include <cstdio>
#include <string>
#include <vector>

#include "astro/archive/CSxArr.h"
#include "platform/OsPath.h"
#include "tools/packer/SxPacker.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: velmora-pack PROGRAM MANIFEST OUTPUT\n");
    return 2;
  }
  std::u16string program = platform::FromOsPath(argv[1]);
  std::u16string manifest = platform::FromOsPath(argv[2]);
  std::u16string output = platform::FromOsPath(argv[3]);
  std::vector<SxPackItem> items;
  std::string error;
  if (!ReadSxManifest(manifest, items, error) || !PackSxProgram(program, items, output, error)) {
    std::fprintf(stderr, "velmora-pack: %s\n", error.c_str());
    return 1;
  }
  CSxArr check;
  if (check.Open(output) != CSxArr::kOk || check.Entries().size() != items.size()) {
    std::fprintf(stderr, "velmora-pack: %s does not read back\n", argv[3]);
    return 1;
  }
  return 0;
}
