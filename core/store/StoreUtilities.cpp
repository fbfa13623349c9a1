#include "core/store/StoreUtilities.h"

#include "core/store/enS.h"
#include "core/text/CodePage1251.h"
#include "platform/IdText.h"

namespace {

uint32_t& FirmId() {
  static uint32_t id = 0;
  return id;
}

}  // namespace

bool KeyListContains(std::span<const uint32_t> keys, uint32_t key) {
  for (uint32_t k : keys) {
    if (enS::Equal(k, key)) return true;
  }
  return false;
}

const TableDefinition* FindTableByKey(const std::map<uint32_t, const TableDefinition*>& keyMap,
                                      std::span<const TableDefinition* const> tables,
                                      uint32_t key) {
  if (!keyMap.empty()) {
    auto found = keyMap.find(key);
    return found == keyMap.end() ? nullptr : found->second;
  }
  for (const TableDefinition* table : tables) {
    if (table && enS::Equal(table->TableKey(), key)) return table;
  }
  return nullptr;
}

uint32_t CurrentFirmId() { return FirmId(); }

void SetCurrentFirmId(uint32_t id) { FirmId() = id; }

void ClearNodeValue(CJValue& value) { value.ClearData(); }

bool IsNameChar(uint32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

CDateTime DatePart(const CDateTime& value) {
  const int64_t raw = value.GetRaw();
  const uint64_t low = uint64_t(raw) & 0xFFFFFFFFu & ~uint64_t(0x1FFFF);
  const uint64_t high = (uint64_t(raw) >> 32) & 0xFF;
  return CDateTime(static_cast<int64_t>(high << 32 | low));
}

CDateTime DateTimeFromDays(double days) {
  CDateTime origin(0);
  origin.Set(1899, 12, 30, 0, 0, 0, true, false);
  origin.AddDays(days);
  return origin;
}

CTextSplitter SplitDottedPath(std::u16string_view text) { return CTextSplitter(text, u'.', true, false); }

bool IsNonNullId(const NodeId& id) {
  for (uint8_t byte : id) {
    if (byte != 0) return true;
  }
  return false;
}

uint64_t PieceListLength(std::span<const BytePiece> pieces) {
  uint64_t total = 0;
  for (const BytePiece& piece : pieces) total += piece.length;
  return total;
}

int FieldTypeOfKind(uint8_t kind) {
  switch (kind) {
    case 'a': case 'n': case 'u': return 7;
    case 'b': return 4;
    case 'c': return 2;
    case 'd': return 3;
    case 'h': return 9;
    case 'i': return 5;
    case 'l': return 6;
    case 't': return 16;
    default: return 1;
  }
}

std::u16string StrFromChar(char c) { return FromCp1251(std::string_view(&c, 1)); }

std::u16string StrFromWChar(char16_t c) { return std::u16string(1, c); }

int IsEscapeLetter(uint32_t c) {
  static constexpr char kLetters[] = "bfnrt";
  for (int i = 0; i < 5; ++i) {
    if (c == uint32_t(kLetters[i])) return i;
  }
  return -1;
}

void GuidToText(const NodeId& id, char16_t (&buffer)[37]) {
  const std::u16string text = platform::IdToDashedText(id);
  for (size_t i = 0; i < 36; ++i) buffer[i] = text[i];
  buffer[36] = 0;
}

std::string GuidToTextA(const NodeId& id) {
  const std::u16string text = platform::IdToDashedText(id);
  return std::string(text.begin(), text.end());
}
