#pragma once

#include <cstdint>

// Member keys of a record base's settings node (packed names, bit 30 set).
namespace setkey {
inline constexpr uint32_t kSettings = 0xC5200000;     // 1M: the settings node under the root
inline constexpr uint32_t kBaseId = 0xDC900000;       // ID: the base root's id
inline constexpr uint32_t kTitle = 0xD7790000;        // FRM
inline constexpr uint32_t kDescription = 0xD6E00000;  // FI
inline constexpr uint32_t kName = 0xD1300000;         // CN
inline constexpr uint32_t kFlagAU = 0xCDA00000;       // AU
inline constexpr uint32_t kFlagEC = 0xD4800000;       // EC
inline constexpr uint32_t kModeNumber = 0xD3100000;   // DL
inline constexpr uint32_t kPreferred = 0xF7900000;    // VT: a preferred table's key
inline constexpr uint32_t kSharedFields = 0xD7900000;  // FT
inline constexpr uint32_t kTables = 0xEF900000;       // RT
inline constexpr uint32_t kUser = 0xF5800000;         // US: one user's settings
inline constexpr uint32_t kLogin = 0xE7200000;        // NM
inline constexpr uint32_t kLevel = 0xE3B00000;        // LV
inline constexpr uint32_t kUserText = 0xF3100000;     // TL
}  // namespace setkey
