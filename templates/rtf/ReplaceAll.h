#pragma once

#include <string>
#include <string_view>

// Replaces every occurrence of `from` (not empty) in `text` by `to`, left to right, without
// looking at what was written.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to);
