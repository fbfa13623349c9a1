// Writes the shipped report templates in the form the program reads: each UTF-8 source with LF
// becomes a 7-bit file of the same name in the output folder, every character above 0x7F
// written as the RTF escape \'xx of its code page 1251 byte and every line ended with CR LF.
// A character that code page 1251 lacks fails the conversion (and so the build).
//   velmora-rtftemplate OUTPUT_FOLDER SOURCE...
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/text/CodePage1251.h"
#include "platform/Utf.h"

namespace {

// The 7-bit form of `utf8`; false with the line of the first character without a code.
bool Escape(const std::string& utf8, std::string& out, int& badLine) {
  static const char kHex[] = "0123456789abcdef";
  int line = 1;
  for (const char16_t c : platform::Utf8ToUtf16(utf8)) {
    if (c == u'\r') continue;
    if (c == u'\n') {
      out += "\r\n";
      ++line;
      continue;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    const unsigned char byte = Cp1251FromWideChar(c);
    if (byte < 0x80) {
      badLine = line;
      return false;
    }
    out += "\\'";
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
  }
  return true;
}

bool Convert(const std::filesystem::path& source, const std::filesystem::path& target) {
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "velmora-rtftemplate: cannot read %s\n", source.c_str());
    return false;
  }
  const std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string text;
  int badLine = 0;
  if (!Escape(utf8, text, badLine)) {
    std::fprintf(stderr, "velmora-rtftemplate: %s:%d: a character without a code page 1251 byte\n",
                 source.c_str(), badLine);
    return false;
  }
  const std::filesystem::path temporary = target.string() + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out.write(text.data(), static_cast<std::streamsize>(text.size()))) return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, target, error);
  return !error;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: velmora-rtftemplate OUTPUT_FOLDER SOURCE...\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  for (int i = 2; i < argc; ++i) {
    const std::filesystem::path source = argv[i];
    if (!Convert(source, folder / source.filename())) return 1;
  }
  return 0;
}
