/*
 * Turns the updater's raw input into typed values: the port and address from the argument tokens,
 * the link's id from hex text. Missing switches leave the defaults and a malformed id gives none,
 * so the caller decides whether to stop.
 */
#include "updater/app/UpdaterArguments.h"

#include <cstring>

#include "core/text/CodePage1251.h"
#include "core/text/LetterCase.h"
#include "core/text/NumberReaders.h"
#include "platform/Utf.h"

namespace {

// The text as wtoi reads it: blanks skipped, then an optional sign and digits.
int PortOf(std::u16string_view text) {
  size_t start = 0;
  while (start < text.size() && (text[start] == u' ' || text[start] == u'\t')) ++start;
  size_t end = 0;
  return static_cast<int>(ParseIntW(text.substr(start), end));
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

UpdaterArguments WalkArguments(const std::vector<std::string>& tokens) {
  UpdaterArguments arguments;
  // The last token has no value after it and is not examined as a switch; written as i + 1, the
  // test also holds for an empty list.
  for (size_t i = 0; i + 1 < tokens.size(); ++i) {
    const std::u16string token = platform::Utf8ToUtf16(tokens[i]);
    const std::u16string value = platform::Utf8ToUtf16(tokens[i + 1]);
    if (EqualsNoCase(token, u"-p")) {
      arguments.port = PortOf(value);
    } else if (EqualsNoCase(token, u"-ip")) {
      arguments.address = ToCp1251(value);
    }
  }
  return arguments;
}

std::optional<Guid> ReadSessionId(const char* text) {
  if (text == nullptr || std::strlen(text) != 32) return std::nullopt;
  Guid id;
  for (size_t i = 0; i < 16; ++i) {
    const int high = HexDigit(text[2 * i]);
    const int low = HexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // The first digit is the high half: "aF" gives 10 * 16 + 15 = 175.
    id.bytes[i] = static_cast<uint8_t>(high * 16 + low);
  }
  return id;
}
