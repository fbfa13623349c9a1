#pragma once

#include <cstddef>
#include <string_view>

// Ends of markup in template texts; positions in bytes.

// Position of the "}" that closes the RTF group opening at `open` (escaped braces skipped);
// npos when it is never closed.
std::size_t RtfGroupEnd(std::string_view rtf, std::size_t open);
// Position of the ">" that ends the HTML tag opening at `open` (nested "<" counted); the last
// position when it is never closed.
std::size_t HtmlTagEnd(std::string_view html, std::size_t open);
