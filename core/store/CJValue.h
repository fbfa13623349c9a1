#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

// The typed value: a 24-byte payload of six 32-bit words, the name key of the member it is and a
// kind letter, 29 bytes without gaps so that members lie back to back. Words are read and written
// through copies (the record has no alignment). Construction and copying are the named members,
// never C++ copies with side effects: the record stays trivially copyable.
class CJValue {
 public:
  // Size of the record, bytes.
  static constexpr int kSize = 29;
  // The empty name key of a value that is no member of its own.
  static constexpr uint32_t kEmptyKey = 0xC0000000;

  // Payload word i (0 … 5).
  uint32_t Word(int i) const {
    uint32_t word;
    std::memcpy(&word, bytes_ + 4 * i, 4);
    return word;
  }
  void SetWord(int i, uint32_t word) { std::memcpy(bytes_ + 4 * i, &word, 4); }
  // Words 0 and 1 as one signed 64-bit number, word 0 low.
  int64_t Word64() const {
    int64_t word;
    std::memcpy(&word, bytes_, 8);
    return word;
  }
  void SetWord64(int64_t word) { std::memcpy(bytes_, &word, 8); }
  // Name key of the member (0: a free value).
  uint32_t Key() const {
    uint32_t key;
    std::memcpy(&key, bytes_ + 24, 4);
    return key;
  }
  void SetKey(uint32_t key) { std::memcpy(bytes_ + 24, &key, 4); }
  // Kind letter (0: null).
  uint8_t Kind() const { return bytes_[28]; }
  void SetKind(uint8_t kind) { bytes_[28] = kind; }

  // Every byte 0: key 0, kind 0.
  void Init() { std::memset(bytes_, 0, kSize); }
  // A copy of the 29 bytes of source; without a source every byte is 0.
  void Init(const CJValue* source) {
    if (source) {
      std::memmove(bytes_, source->bytes_, kSize);
    } else {
      Init();
    }
  }
  // Word 0 becomes 0, and word 1 too unless the value is a byte array holding an entry; kind
  // and key stay.
  void ClearData();

  // The 29 bytes.
  const uint8_t* Bytes() const { return bytes_; }

 private:
  uint8_t bytes_[kSize];
};

static_assert(sizeof(CJValue) == CJValue::kSize, "typed values are 29 bytes without gaps");
static_assert(std::is_trivially_copyable_v<CJValue>);

// The empty typed value: no kind, the empty key.
CJValue EmptyValue();
