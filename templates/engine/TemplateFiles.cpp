#include "templates/engine/TemplateFiles.h"

#include <algorithm>

bool ReadFileBytes(std::string_view, std::string&) { return false; }
bool ReadFileBytesW(std::u16string_view, std::string&) { return false; }
bool ReadRtfFileBytes(std::string_view, std::string&, long long) { return false; }
bool ReadRtfFileBytesW(std::u16string_view, std::string&, long long) { return false; }
void RemoveByte(std::string& text, char byte) {
  text.erase(std::remove(text.begin(), text.end(), byte), text.end());
}
std::string RtfLineBreaks(std::string_view rtf) { return std::string(rtf); }
