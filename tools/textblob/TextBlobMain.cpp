// Writes the source line of a built-in data block for a file:
//   velmora-textblob [--compress] NAME INPUT OUTPUT
// OUTPUT gets "C256Decode NAME(...);" and a line end. Exit code 0 on success, 1 on an error.
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>

#include "core/text/CodePage1251.h"
#include "core/files/FileSave.h"
#include "core/files/TextBlob.h"
#include "platform/OsPath.h"
#include "tools/textblob/BlobLine.h"

namespace {

int Fail(const char* what, const char* detail) {
  std::fprintf(stderr, "velmora-textblob: %s: %s\n", what, detail);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  bool compress = false;
  if (argc > 1 && std::strcmp(argv[1], "--compress") == 0) {
    compress = true;
    first = 2;
  }
  if (argc - first != 3) {
    std::fprintf(stderr, "usage: velmora-textblob [--compress] NAME INPUT OUTPUT\n");
    return 1;
  }
  const char* name = argv[first];
  const char* input = argv[first + 1];
  const char* output = argv[first + 2];
  const std::u16string inputName = platform::FromOsPath(input);
  const std::string inputCp1251 = ToCp1251(inputName);
  if (FromCp1251(inputCp1251) != inputName) {
    return Fail("the input name has letters outside code page 1251", input);
  }
  std::optional<std::string> line = MakeDecodeCall(name, inputCp1251, compress);
  if (!line) return Fail("cannot read", input);
  const std::string source = SourceFormOfLine(*line) + "\n";
  const auto* bytes = reinterpret_cast<const uint8_t*>(source.data());
  if (!SaveToFile(platform::FromOsPath(output), std::span(bytes, source.size()))) {
    return Fail("cannot write", output);
  }
  return 0;
}
