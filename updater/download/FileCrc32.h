#pragma once

#include <cstdint>
#include <string_view>

// The CRC-32 of the file `path` (a system name), streamed in 1 MiB blocks: 0 with `crc` set
// (0 for an empty file), 23 when the file is missing, cannot be opened or cannot be read whole.
int FileCrc32(std::u16string_view path, uint32_t& crc);
