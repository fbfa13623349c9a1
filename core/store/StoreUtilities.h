#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>

#include "core/store/CJValue.h"
#include "core/store/NodeId.h"
#include "core/store/TableDefinition.h"
#include "core/text/CTextSplitter.h"
#include "core/time/CDateTime.h"

// Small operations of the value store.

// A key list holds key (bit 30 ignored).
bool KeyListContains(std::span<const uint32_t> keys, uint32_t key);
// The table of key: through the key map when it holds entries, else the first table of the
// list whose key equals key (bit 30 cleared on both sides); none when absent.
const TableDefinition* FindTableByKey(const std::map<uint32_t, const TableDefinition*>& keyMap,
                                      std::span<const TableDefinition* const> tables,
                                      uint32_t key);
// The id of the current firm (0 until set).
uint32_t CurrentFirmId();
void SetCurrentFirmId(uint32_t id);

// Word 0 of a node's value cleared, and word 1 unless it is a byte array with data.
void ClearNodeValue(CJValue& value);

// Three words: two handles and a key.
struct KeyTriple {
  uint32_t first = 0;
  uint32_t second = 0;
  uint32_t key = 0xC0000000;
  void Init() { *this = KeyTriple{}; }
  void Assign(const KeyTriple& source) { *this = source; }
};

// "0"-"9" and the ASCII letters.
bool IsNameChar(uint32_t c);
// Key words.
inline uint32_t ClearKeyFormBit(uint32_t key) { return key & ~0x40000000u; }
inline uint32_t SetBothTopBits(uint32_t key) { return key ? key | 0xC0000000u : 0; }
inline uint32_t EmptyKey() { return 0xC0000000u; }
inline bool IsNodeKeyWord(uint32_t key) { return (key & 0xC0000000u) == 0x40000000u; }
inline bool HasBothTopBits(uint32_t key) { return (key & 0xC0000000u) == 0xC0000000u; }
inline uint32_t TopBits(uint32_t key) { return key & 0xC0000000u; }
inline uint32_t NodeKeyOrZero(uint32_t key) { return IsNodeKeyWord(key) ? key : 0; }

// The date without its time: bits 0-16 cleared, the upper word cut to its low byte.
CDateTime DatePart(const CDateTime& value);
// 1899-12-30 00:00 plus a real number of days.
CDateTime DateTimeFromDays(double days);
// The text split at ".".
CTextSplitter SplitDottedPath(std::u16string_view text);
// True unless all 16 bytes are zero.
bool IsNonNullId(const NodeId& id);

// A piece of bytes of a list of 16-byte pieces.
struct BytePiece {
  const uint8_t* data;
  uint32_t length;
  uint32_t reserved;
};
// Sum of the pieces' lengths, bytes.
uint64_t PieceListLength(std::span<const BytePiece> pieces);
// The field type of a kind: 7 'a', 'n', 'u'; 4 'b'; 2 'c'; 3 'd'; 9 'h'; 5 'i'; 6 'l'; 16 't';
// 1 otherwise.
int FieldTypeOfKind(uint8_t kind);
// A text of one code page 1251 byte, or of one UTF-16 unit.
std::u16string StrFromChar(char c);
std::u16string StrFromWChar(char16_t c);
// Position of c in "bfnrt", -1 when absent.
int IsEscapeLetter(uint32_t c);
// The dashed text of id (36 characters and a zero) into buffer.
void GuidToText(const NodeId& id, char16_t (&buffer)[37]);
// The same as 8-bit text.
std::string GuidToTextA(const NodeId& id);
