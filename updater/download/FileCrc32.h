#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

// FileCrc32 results besides 0.
inline constexpr int kFileCrcReadFault = 23;  // missing, not openable or not readable whole
inline constexpr int kFileCrcStopped = 125;   // `stop` was set

// The CRC-32 of the file `path` (a system name), streamed in 1 MiB blocks: 0 with `crc` set
// (0 for an empty file), kFileCrcReadFault when the file is missing, cannot be opened or cannot
// be read whole, kFileCrcStopped once `stop` is set (looked at before every block).
int FileCrc32(std::u16string_view path, uint32_t& crc, const std::atomic<bool>* stop = nullptr);
