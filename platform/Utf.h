#pragma once

#include <string>
#include <string_view>

namespace platform {

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// UTF-8 to UTF-16; every invalid or truncated sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

// True when `text` is valid UTF-8 holding at least one sequence of more than one byte: a text
// that reads as plain ASCII or holds any invalid byte is not taken for UTF-8.
bool IsMultiByteUtf8(std::string_view text);

}  // namespace platform
