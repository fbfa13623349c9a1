#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/store/NodeId.h"

class ByteBuffer;

// Letter code of a character in a packed name: 0 for the zero unit, 1 … 10 for the digits,
// 6 … 31 for the Latin letters of either case, 1 for everything else.
int NameCharCode(uint32_t character);

// A 32-bit name key: a packed name of up to six letters (bit 31 set; bit 30 set as packed and
// ignored by every comparison), a node key (bit 30 only: the low 30 bits a node handle), a plain
// number (both top bits clear), or 0 for no key.
class enS {
 public:
  // The empty name, a packed name without letters.
  static constexpr uint32_t kEmpty = 0xC0000000;
  // Bit 30, which comparisons ignore.
  static constexpr uint32_t kKeyFormBit = 0x40000000;

  enS() = default;
  constexpr enS(uint32_t value) : value_(value) {}  // NOLINT: keys are plain words

  // The key word.
  constexpr uint32_t Value() const { return value_; }
  constexpr operator uint32_t() const { return value_; }  // NOLINT
  // -1, 0 or 1 against other, bit 30 cleared on both sides.
  int CompareTo(enS other) const { return Compare(value_, other.value_); }

  // The packed name of at most six characters of text, ending early at a zero unit.
  static uint32_t FromText(std::u16string_view text);
  static uint32_t FromText(const char16_t* text);
  // Packs at most n (and at most six) characters of text into key; the position where it
  // stopped.
  static int FromTextN(uint32_t& key, const char16_t* text, int n);
  // The key of a stream code: above 0x3FFFFFFF unchanged, another non-zero code 0x80000000, 0
  // stays 0.
  static uint32_t FromCode(uint32_t code) {
    return code > 0x3FFFFFFF ? code : (code != 0 ? 0x80000000 : 0);
  }
  // The key of a 4-byte key word read from outside: either top bit set stays, 0 is the empty
  // name, any other word gets bit 30 (a node key).
  static constexpr uint32_t FromWord(uint32_t word) {
    return word >= kKeyFormBit ? word : (word == 0 ? kEmpty : word | kKeyFormBit);
  }
  // Bytes of the key's id: 0 for low 30 bits zero, 16 for a node key, 4 otherwise.
  static int IdSize(uint32_t key);
  // Writes the key's id (IdSize bytes): the key's 4 bytes little-endian, or a node key's 16 id
  // bytes. Call only when IdSize is not 0.
  static void WriteId(uint32_t key, uint8_t* target);
  // The same over at most `length` code page bytes (negative: up to the zero byte).
  static uint32_t FromTextA(const char* text, int length);
  // The text of a key: a packed name's letters, a node key's id as 32 lower-case hex digits
  // (empty for a placeholder id), empty for every other key.
  static std::u16string ToText(uint32_t key);
  // The same as 8-bit text into 33 bytes (zero-terminated); its length.
  static int ToText8(uint32_t key, char (&buffer)[33]);
  // Appends the key in the "@" text notation: "@" and the packed letters ("@" alone for the empty
  // name); a node key "%" (dialect 100) or "&" (others) and all 32 hex digits of the node's id in
  // stored order. The bytes written (core/notation/enSKeyText.cpp).
  static int WriteKeyText(uint32_t key, ByteBuffer& buffer, int dialect);
  // Characters of a packed name; 0 for keys below 0xC0000000.
  static int NameLength(uint32_t key);
  // The key form of a node handle: 0 gives the empty name, a handle below 0x40000000 gets bit 30.
  static uint32_t FromNode(uint32_t handle);
  // 0 stays 0; other handles masked to 30 bits with bit 30 set.
  static uint32_t FromHandle(uint32_t handle);
  // The end of the half-open range of key: key + 1, unless its low 30 bits are all ones.
  static uint32_t Next(uint32_t key);
  // -1, 0 or 1 by unsigned value with bit 30 cleared on both sides.
  static int Compare(uint32_t a, uint32_t b) {
    a &= ~kKeyFormBit;
    b &= ~kKeyFormBit;
    return a < b ? -1 : (a > b ? 1 : 0);
  }
  // Keys equal with bit 30 cleared.
  static bool Equal(uint32_t a, uint32_t b) { return ((a ^ b) & ~kKeyFormBit) == 0; }
  // The key form of the node with that id (the node made when missing); 0 for the null id.
  static uint32_t FromGuid(const NodeId& id);
  // A node key's real id into id (false, id untouched, for a placeholder id); 16 zero bytes
  // for every other key.
  static bool ToGuid(uint32_t key, NodeId& id);
  // The name of the key in the JSON form: ToText (a packed name's letters, a node key's id text,
  // empty for every other key).
  static std::u16string FormatKey(uint32_t key) { return ToText(key); }
  // True for keys below 0xCC000000: the empty name, names from "0" to "4", handles, node keys.
  static bool IsSystemKey(uint32_t key) { return key < 0xCC000000; }
  // A node key: bit 31 clear, bit 30 set.
  static bool IsNodeKey(uint32_t key) { return (key & 0xC0000000) == kKeyFormBit; }
  // A packed name: bit 31 set.
  static bool IsPackedName(uint32_t key) { return (key & 0x80000000) != 0; }
  // The empty name, with or without bit 30.
  static bool IsEmptyName(uint32_t key) { return (key & ~kKeyFormBit) == 0x80000000; }

 private:
  uint32_t value_ = 0;
};

static_assert(sizeof(enS) == 4 && std::is_trivially_copyable_v<enS>);
