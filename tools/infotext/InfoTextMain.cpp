// Writes the interpretation texts in the form the program reads: each UTF-8 source with LF
// becomes a UTF-16 little-endian file with a byte-order mark and CR LF, of the same name, in
// the output folder.
//   velmora-infotext OUTPUT_FOLDER SOURCE...
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Utf.h"

namespace {

bool Convert(const std::filesystem::path& source, const std::filesystem::path& target) {
  std::ifstream in(source, std::ios::binary);
  if (!in) return false;
  const std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::u16string text(1, u'\xFEFF');
  for (const char16_t c : platform::Utf8ToUtf16(utf8)) {
    if (c == u'\r') continue;
    if (c == u'\n') text += u'\r';
    text += c;
  }
  std::vector<char> bytes;
  bytes.reserve(2 * text.size());
  for (const char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  const std::filesystem::path temporary = target.string() + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, target, error);
  return !error;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: velmora-infotext OUTPUT_FOLDER SOURCE...\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  for (int i = 2; i < argc; ++i) {
    const std::filesystem::path source = argv[i];
    if (!Convert(source, folder / source.filename())) {
      std::fprintf(stderr, "velmora-infotext: cannot convert %s\n", argv[i]);
      return 1;
    }
  }
  return 0;
}
