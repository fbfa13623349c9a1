#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

struct CJPath;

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
  // The 28 bytes of payload and key zeroed, kind none.
  void Clear() { Init(); }
  // An amount (units of 1/10,000): kind 'c', key 0xC0000000.
  void InitCurrency(int64_t amount) {
    Init();
    SetKey(kEmptyKey);
    SetKind('c');
    SetWord64(amount);
  }
  // Word 0 becomes 0, and word 1 too unless the value is a byte array holding an entry; kind
  // and key stay.
  void ClearData();
  // Nothing for the value itself; else the own payload cleared and source's 29 bytes copied
  // (texts and byte arrays shared by index).
  void Assign(const CJValue& source);
  // Copies source: a deleted node only sets kind 'x'; another node value deletes this value's
  // own node with its children and sets word 0 to 0; a byte array copies its bytes into a new
  // entry; anything else copies the 29 bytes. Nothing for none or the value itself.
  void CopyValue(const CJValue* source);

  // A text value of kind: key 0xC0000000, word 0 the interned text of at most `length` units
  // (-1: up to the zero unit), 0 for an empty or absent text.
  void InitTextN(uint8_t kind, const char16_t* text, int32_t length);
  void InitText(const char16_t* text) { InitTextN('s', text, -1); }
  void InitTextStr(std::u16string_view text) { InitTextKind('s', text); }
  void InitTextKind(uint8_t kind, std::u16string_view text) {
    InitTextN(kind, text.data(), static_cast<int32_t>(text.size()));
  }
  // An address value: key 0xC0000000, kind 'a', the six words of the path.
  void InitAddress(const CJPath& path);
  // A reference value: key 0xC0000000, kind 'n'; a negative argument (a packed key) goes to
  // word 1, any other to word 0 cut to 30 bits.
  void InitRef(int32_t handle);
  // A byte array: key 0xC0000000, kind 'y', the bytes in a new entry when length is not 0. Takes
  // no lock of its own: callers that share the pools hold it.
  void InitBytes(const void* data, uint32_t length);
  // The real number (kind 'l'), or a null value (kind 0) for NaN; the key stays.
  static void FromDouble(CJValue& value, double number);
  // Words 0 and 1 as a double.
  double Real() const {
    double real;
    std::memcpy(&real, bytes_, 8);
    return real;
  }
  void SetReal(double real) { std::memcpy(bytes_, &real, 8); }

  // The payload cleared; for data kind 'y' and, for a non-zero length, the bytes in a new entry.
  // Null data leaves a cleared value of the old kind. False when the pool cannot grow.
  bool SetBytes(const void* data, uint32_t length);
  // The bytes of a byte array holding an entry and their length; else none and 0. Valid while
  // the caller holds the store lock.
  const uint8_t* GetBytes(uint32_t& length) const;
  // The text of a text value with a non-zero index and its length; else none and 0.
  const char16_t* GetTextPtr(int32_t& length) const;
  // Length of the text (text kinds) or of the bytes ('y'); 0 otherwise.
  int32_t PayloadLength() const;
  // Word 0 for kind 'u', else 0.
  uint32_t IdHandle() const { return Kind() == 'u' ? Word(0) : 0; }
  // The key form of word 1 for reference kinds ('a', 'n', 'u'); 0 otherwise.
  uint32_t RefKey() const;

  // Kind 0, 'g', 'o', 'v', 'w' or 'x'.
  bool IsNodeKind() const;
  // The same without 0.
  bool IsNodeValue() const;
  // No payload worth keeping: see the kind table (an object or array without child nodes is
  // empty, a NaN is not).
  bool IsEmpty() const;

  // The six comparisons. Different kinds differ (a removed value equals by the other side's
  // kind); Differs is always !Equals; node kinds and kinds without an order are never less or
  // greater, and their inclusive forms are Equals.
  bool Equals(const CJValue& other) const;
  bool Differs(const CJValue& other) const { return !Equals(other); }
  bool Less(const CJValue& other) const;
  bool Greater(const CJValue& other) const { return other.Less(*this); }
  bool LessOrEqual(const CJValue& other) const;
  bool GreaterOrEqual(const CJValue& other) const;

  // The 29 bytes.
  const uint8_t* Bytes() const { return bytes_; }

 private:
  uint8_t bytes_[kSize];
};

static_assert(sizeof(CJValue) == CJValue::kSize, "typed values are 29 bytes without gaps");
static_assert(std::is_trivially_copyable_v<CJValue>);

// The empty typed value: no kind, the empty key.
CJValue EmptyValue();
