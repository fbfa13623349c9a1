/*
 * Loads template files as raw bytes, either unchanged or with RTF line breaks normalised. The
 * readers open the file by an 8-bit or UTF-16 name and pass it to one shared routine, which writes
 * the result only after the read has succeeded. RTF texts then go through a single forward scan
 * that treats a line break according to what stands before it.
 */
#include "templates/engine/TemplateFiles.h"

#include <algorithm>
#include <cctype>

#include "core/files/CBinaryFile.h"

namespace {

bool IsBreak(char c) { return c == '\r' || c == '\n'; }
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the whole open file into `result`; false on a short read.
bool ReadOpenFile(CBinaryFile& file, std::string& result, long long limit) {
  if (!file.IsOpen()) return false;
  const uint32_t expected = file.GetSize();
  size_t size = 0;
  const std::vector<uint8_t> bytes = file.ReadAll(size);
  // No bytes from a file of nonzero size counts as a failure, while an empty file gives an empty
  // text and true.
  if (size == 0 && expected != 0) return false;
  if (limit > 0 && size_t(limit) < size) size = size_t(limit);
  result.assign(reinterpret_cast<const char*>(bytes.data()), size);
  return true;
}

// The limit cuts the raw bytes before the breaks are replaced, so the length of the result can
// differ from it.
bool ReadRtf(CBinaryFile& file, std::string& result, long long limit) {
  std::string text;
  if (!ReadOpenFile(file, text, limit)) return false;
  result = RtfLineBreaks(text);
  return true;
}

}  // namespace

bool ReadFileBytes(std::string_view path, std::string& result) {
  CBinaryFile file;
  return file.OpenReadA(path) && ReadOpenFile(file, result, 0);
}

bool ReadFileBytesW(std::u16string_view path, std::string& result) {
  CBinaryFile file;
  return file.Open(path, true, false) && ReadOpenFile(file, result, 0);
}

bool ReadRtfFileBytes(std::string_view path, std::string& result, long long limit) {
  CBinaryFile file;
  return file.OpenReadA(path) && ReadRtf(file, result, limit);
}

bool ReadRtfFileBytesW(std::u16string_view path, std::string& result, long long limit) {
  CBinaryFile file;
  return file.Open(path, true, false) && ReadRtf(file, result, limit);
}

void RemoveByte(std::string& text, char byte) {
  text.erase(std::remove(text.begin(), text.end(), byte), text.end());
}

std::string RtfLineBreaks(std::string_view rtf) {
  std::string out;
  out.reserve(rtf.size());
  std::size_t i = 0;
  auto skipBreaks = [&] {
    while (i < rtf.size() && IsBreak(rtf[i])) ++i;
  };
  while (i < rtf.size()) {
    std::size_t mark = i;
    while (mark < rtf.size() && rtf[mark] != '\\' && !IsBreak(rtf[mark])) ++mark;
    out.append(rtf, i, mark - i);
    i = mark;
    if (i >= rtf.size()) break;
    if (IsBreak(rtf[i])) {
      skipBreaks();
    } else if (i + 1 >= rtf.size()) {
      out += '\\';
      ++i;
    } else if (IsLetter(rtf[i + 1])) {
      // A control word is its letters, an optional minus sign and digits, copied unchanged.
      const std::size_t start = i++;
      while (i < rtf.size() && IsLetter(rtf[i])) ++i;
      if (i < rtf.size() && rtf[i] == '-') ++i;
      while (i < rtf.size() && IsDigit(rtf[i])) ++i;
      out.append(rtf, start, i - start);
      // The break was what ended the control word. Without a blank in its place, "\b", a break and
      // "Text" would join into the different word "\bText".
      if (i < rtf.size() && IsBreak(rtf[i])) {
        skipBreaks();
        out += ' ';
      }
    } else if (IsBreak(rtf[i + 1])) {
      ++i;
      skipBreaks();
      out += "\\par ";
    } else {
      // A control symbol such as "\\" or "\{" is copied as a pair, so that its second byte is not
      // taken for the start of another control word.
      out.append(rtf, i, 2);
      i += 2;
    }
  }
  return out;
}
