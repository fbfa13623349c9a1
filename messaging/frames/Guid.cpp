#include "messaging/frames/Guid.h"

#include <cstdio>

std::u16string GuidToString(const Guid& id) {
  const auto& b = id.bytes;
  char text[40];
  std::snprintf(text, sizeof text,
                "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[3],
                b[2], b[1], b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13],
                b[14], b[15]);
  return std::u16string(text, text + 36);
}

std::u16string GuidToByteListText(std::u16string_view name, const Guid& id) {
  std::u16string text = u"unsigned char ";
  text += name;
  text += u"[16] = {";
  for (size_t i = 0; i < id.bytes.size(); ++i) {
    if (i > 0) text += u", ";
    for (char c : std::to_string(id.bytes[i])) text += static_cast<char16_t>(c);
  }
  text += u"};\n";
  return text;
}
