// Fuzz target for the readers of setting values, texts of a settings file that a user may edit
// by hand: whole numbers, number lists, rectangles and the service key. Byte 0 picks the form
// of the rest (bit 0: UTF-16 code units as they come, lone surrogates included; else UTF-8)
// and, from bit 1 up, the length of the number list. Every reader gives its result whatever
// the text, and what it gives reads back the same when written again.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "messaging/channel/ServiceKey.h"
#include "platform/SettingsStore.h"
#include "platform/Utf.h"
#include "tests/support/FuzzSupport.h"
#include "ui/app/PrintFlags.h"

namespace {

using testsupport::Require;

std::u16string TextOf(const uint8_t* data, size_t size) {
  if ((data[0] & 1) == 0) {
    return platform::Utf8ToUtf16(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  }
  std::u16string text;
  for (size_t at = 1; at + 1 < size; at += 2) {
    text.push_back(static_cast<char16_t>(data[at] | (data[at + 1] << 8)));
  }
  return text;
}

bool OnlySignAndDigits(std::u16string_view text) {
  if (!text.empty() && (text[0] == u'-' || text[0] == u'+')) text.remove_prefix(1);
  if (text.empty()) return false;
  for (char16_t unit : text) {
    if (unit < u'0' || unit > u'9') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 4096) return 0;
  const std::u16string text = TextOf(data, size);

  const std::optional<std::int32_t> number = platform::ParseInteger(text);
  Require(!number || OnlySignAndDigits(text), "a number read from other characters");
  if (number) {
    const std::u16string written = platform::Utf8ToUtf16(std::to_string(*number));
    Require(platform::ParseInteger(written) == number, "a written number reads back otherwise");
  }

  const size_t count = data[0] >> 1;
  const std::vector<int> list = ParseNumberListText(text, count);
  Require(list.size() == count, "a number list of another length");
  Require(ParseNumberListText(FormatNumberListText(list), count) == list,
          "a written number list reads back otherwise");

  const std::array<int, 4> rect = ParseRectText(text);
  Require(ParseRectText(FormatRectText(rect[0], rect[1], rect[2], rect[3])) == rect,
          "a written rectangle reads back otherwise");

  std::array<uint8_t, 32> key{};
  key.fill(0x5A);
  if (DecodeServerKey(text, key)) {
    std::array<uint8_t, 32> again{};
    Require(DecodeServerKey(text, again) && again == key, "a key decodes two ways");
  } else {
    Require(key == std::array<uint8_t, 32>{}, "a refused key left bytes behind");
  }
  return 0;
}
