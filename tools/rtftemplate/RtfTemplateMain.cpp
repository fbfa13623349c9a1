// Writes the shipped report templates in the form the program reads: each UTF-8 source with LF
// becomes a 7-bit file of the same name in the output folder, every character above 0x7F
// written as the RTF escape \'xx of its code page 1251 byte and every line ended with CR LF.
// A character that code page 1251 lacks fails the conversion (and so the build).
//   velmora-rtftemplate OUTPUT_FOLDER SOURCE...
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "core/text/CodePage1251.h"
#include "platform/Utf.h"
#include "tools/common/ConvertSources.h"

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
  const std::optional<std::string> utf8 = tools::ReadWholeFile(source);
  if (!utf8) return false;
  std::string text;
  int badLine = 0;
  if (!Escape(*utf8, text, badLine)) {
    std::fprintf(stderr, "velmora-rtftemplate: %s:%d: a character without a code page 1251 byte\n",
                 source.c_str(), badLine);
    return false;
  }
  return tools::ReplaceFile(target, text);
}

}  // namespace

int main(int argc, char** argv) {
  return tools::ConvertEachSource(argc, argv, "velmora-rtftemplate", Convert);
}
