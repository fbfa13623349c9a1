#pragma once

#include <cstdint>
#include <span>

// A record given as encoded value-stream items: one pointer per item (none: no such record).
using StreamItems = std::span<const uint8_t* const>;
