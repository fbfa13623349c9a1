#pragma once

#include <cstdint>

// Member keys of the definition nodes of tables and fields (packed names, bit 30 set).
namespace defkey {
inline constexpr uint32_t kCaption = 0xD1300000;        // CN: caption, or a table's name
inline constexpr uint32_t kKind = 0xF3500000;           // TP: kind number
inline constexpr uint32_t kAccess = 0xF5100000;         // UL: access object or its number
inline constexpr uint32_t kAccessRead = 0xEE000000;     // R, inside the access object
inline constexpr uint32_t kAccessWrite = 0xF8000000;    // W
inline constexpr uint32_t kAccessWriteMore = 0xF9200000;  // WM
inline constexpr uint32_t kAccessAdd = 0xCC000000;      // A
inline constexpr uint32_t kAccessDelete = 0xD2000000;   // D
inline constexpr uint32_t kViewLevel = 0xF51B8000;      // ULR
inline constexpr uint32_t kEditLevel = 0xF51E0000;      // ULW
inline constexpr uint32_t kEditMoreLevel = 0xF51E4800;  // ULWM
inline constexpr uint32_t kAddLevel = 0xF5130000;       // ULA
inline constexpr uint32_t kDeleteLevel = 0xF5148000;    // ULD
inline constexpr uint32_t kKey = 0xCD800000;            // AS: the record or field key
inline constexpr uint32_t kFormat = 0xD7900000;         // FT
inline constexpr uint32_t kDefault = 0xD2B00000;        // DF
inline constexpr uint32_t kSources = 0xD3800000;        // DS
inline constexpr uint32_t kList = 0xE2E00000;           // LI
inline constexpr uint32_t kRefTable = 0xEE600000;       // RA
inline constexpr uint32_t kComputed = 0xEF800000;       // RS
inline constexpr uint32_t kListFilter = 0xEEB00000;     // RF
inline constexpr uint32_t kDefaultExpr = 0xEEA00000;    // RE
inline constexpr uint32_t kFlag = 0xCEB00000;           // BF
inline constexpr uint32_t kCount = 0xDC8A4C00;          // ICON
inline constexpr uint32_t kShortName = 0xE2B00000;      // LF
inline constexpr uint32_t kSort = 0xF1700000;           // SR
inline constexpr uint32_t kOwnerFilter = 0xD6E00000;    // FI
inline constexpr uint32_t kNumber = 0xF3400000;         // TO
inline constexpr uint32_t kTabs = 0xF2700000;           // TB
inline constexpr uint32_t kLevelMaps = 0xE3200000;      // LM
inline constexpr uint32_t kEntryName = 0xE7200000;      // NM: a tab's or level map's name
inline constexpr uint32_t kEntryList = 0xE5500000;      // MP: a tab's keys, a level map's values
inline constexpr uint32_t kKeyList = 0xE1900000;        // KT
inline constexpr uint32_t kLink = 0xE5900000;           // MT
inline constexpr uint32_t kLevelKey = 0xC51D8000;       // 1LV: the key of a level field
// The eight booleans of a table's flag bits 0 … 7.
inline constexpr uint32_t kFlagBooleans[8] = {0xE585B800, 0xE5834000, 0xE5894400, 0xE58C6400,
                                              0xE58DB800, 0xE588B000, 0xE58C4400, 0xE5833800};
// The eight booleans of the second form of a flags word.
inline constexpr uint32_t kFlagBooleans2[8] = {0xD6E00000, 0xCD000000, 0xE5100000, 0xF1900000,
                                               0xF6E00000, 0xE2C00000, 0xF1100000, 0xCCE00000};
}  // namespace defkey
