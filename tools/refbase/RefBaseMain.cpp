// velmora-refbase TEXTBASE [OUT.qfb]: makes the reference base of the close-formula search
// ("QF.qfb" and its stamp "QF.qfc") from a record base in text form (own or ZET lines,
// "*.zbs"), computing each record's formula from the ephemeris files of /usr/share/libswe/ephe
// (or of VELMORA_EPHE_DIR). OUT.qfb defaults to "QF.qfb" in the current folder.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/OsPath.h"
#include "tools/centurygen/CenturyGenerator.h"
#include "tools/refbase/ReferenceBaseMaker.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: velmora-refbase TEXTBASE [OUT.qfb]\n");
    return 2;
  }
  const char* ephemeris = std::getenv("VELMORA_EPHE_DIR");
  UseEphemerisFolder(ephemeris != nullptr ? ephemeris : "/usr/share/libswe/ephe");
  const std::string out = argc == 3 ? argv[2] : "QF.qfb";
  std::string error;
  const int count =
      MakeReferenceBase(platform::FromOsPath(argv[1]), platform::FromOsPath(out), error);
  if (count < 0) {
    std::fprintf(stderr, "velmora-refbase: %s\n", error.c_str());
    return 1;
  }
  std::printf("%d records written to %s\n", count, out.c_str());
  return 0;
}
