// Writes the interpretation texts in the form the program reads: each UTF-8 source with LF
// becomes a UTF-16 little-endian file with a byte-order mark and CR LF, of the same name, in
// the output folder.
//   velmora-infotext OUTPUT_FOLDER SOURCE...
#include <filesystem>
#include <optional>
#include <string>

#include "platform/Utf.h"
#include "tools/common/ConvertSources.h"

namespace {

bool Convert(const std::filesystem::path& source, const std::filesystem::path& target) {
  const std::optional<std::string> utf8 = tools::ReadWholeFile(source);
  if (!utf8) return false;
  std::u16string text(1, u'\xFEFF');
  for (const char16_t c : platform::Utf8ToUtf16(*utf8)) {
    if (c == u'\r') continue;
    if (c == u'\n') text += u'\r';
    text += c;
  }
  std::string bytes;
  bytes.reserve(2 * text.size());
  for (const char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return tools::ReplaceFile(target, bytes);
}

}  // namespace

int main(int argc, char** argv) {
  return tools::ConvertEachSource(argc, argv, "velmora-infotext", Convert);
}
