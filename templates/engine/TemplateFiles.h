#pragma once

#include <string>
#include <string_view>

// Readers of template files. Texts are 8-bit (code page 1251); a file that cannot be read
// leaves the result as it was and gives false.

// The whole file of the 8-bit name `path` into `result`.
bool ReadFileBytes(std::string_view path, std::string& result);
// The whole file of the UTF-16 name `path` into `result`.
bool ReadFileBytesW(std::u16string_view path, std::string& result);
// At most `limit` bytes (the whole file for 0 or less) of the 8-bit name `path`, with the
// line breaks of RTF removed (RtfLineBreaks), into `result`.
bool ReadRtfFileBytes(std::string_view path, std::string& result, long long limit = 0);
// As ReadRtfFileBytes for the UTF-16 name `path`.
bool ReadRtfFileBytesW(std::u16string_view path, std::string& result, long long limit = 0);

// `text` without any byte equal to `byte`.
void RemoveByte(std::string& text, char byte);
// `rtf` without its CR and LF: a run of them right after a control word becomes one blank, a
// backslash right before one becomes "\par ", every other one is removed.
std::string RtfLineBreaks(std::string_view rtf);
