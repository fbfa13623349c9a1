#pragma once

#include <cstddef>
#include <string_view>

// The word literal at the start of bytes: 1 "false", 2 "null", 3 "true" (compared over 5, 4 and
// 4 bytes in that order), with end the index of the word's last byte; 0 with end 0 otherwise.
int MatchJsonLiteral(std::string_view bytes, std::size_t& end);
