/*
 * Copies the line byte by byte, with the byte before as its only state, so a run of three '?' has
 * its second and third escaped.
 */
#include "tools/textblob/BlobLine.h"

std::string SourceFormOfLine(std::string_view line) {
  std::string source;
  source.reserve(line.size() + line.size() / 2);
  char previous = 0;
  for (char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 || (c == '?' && previous == '?')) {
      source.push_back('\\');
      // 0xC0 gives 3, 0, 0.
      source.push_back(static_cast<char>('0' + (byte >> 6)));
      source.push_back(static_cast<char>('0' + ((byte >> 3) & 7)));
      source.push_back(static_cast<char>('0' + (byte & 7)));
    } else {
      source.push_back(c);
    }
    previous = c;
  }
  return source;
}
