#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/time/CDateTime.h"

struct CJPath;
struct NodeDescription;
struct stNode;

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
  // The 64-bit integer (kind 'i'); the key stays.
  static void FromInt64(CJValue& value, int64_t number);
  // The flag (kind 'b', word 0 is 1 or 0); the key stays.
  static void FromBool(CJValue& value, bool flag);
  // The packed date-time (kind 'd'); the key stays.
  static void FromDateTime(CJValue& value, const CDateTime& moment);
  // The moment of calendar parts (year to second, packed as given, kind 'd'); the key stays.
  static void FromOleDate(CJValue& value, const CDateTime::Parts& parts);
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

  // The kind a text of kind is read as: 's' for 'f', 'r' and 'w', else the kind itself.
  static uint8_t BaseKind(uint8_t kind);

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

  // --- Readings as another kind (core/store/CJValueConversions.cpp); the value stays ---
  // 'b', 'c', 'd', 'i': a non-zero word; 'l': not 0.0 (NaN is true); 's': one of "true", "True",
  // "yes", "Yes", "да", "Да" exactly; every other kind false.
  bool ToBool() const;
  // 'b', 'i': word 0; 'c': the amount / 10000; texts: their number; 'l': the real; truncated
  // toward zero and saturated at 32 bits (NaN 0); other kinds 0.
  int32_t ToInt() const;
  // 'b', 'i': the 64-bit integer; 'c': the amount x 0.0001; texts: their leading number ("2,5"
  // reads 2); 'l': the real; other kinds 0.0.
  double ToDouble() const;
  // Amount in 1/10000: 'b', 'i' x 10000; 'c' itself; texts by ParseCurrencyText; 'l' x 10000
  // truncated; saturated at 64 bits, NaN 0; other kinds 0.
  int64_t ToCurrency() const;
  // 'b', 'd', 'i': words 0 and 1 as the packed date-time; texts: CDateTime::ParseText; 'l': days
  // since 1899-12-30; other kinds no date (0).
  CDateTime ToDateTime() const;
  // The text form (see ToText).
  std::u16string GetText() const;
  // The text form into text: the pool text of 'f', 'r', 's', 'w'; the record's short name of
  // 'a'; "true"/"false"; the currency words of 'c'; the comma date of 'd'; the decimal 64-bit
  // integer; "%f" of a real with the decimal comma; the key letters of 'n'; the 32 hex digits of
  // the id of 'u'; empty for other kinds.
  void ToText(std::u16string& text) const;

  // --- Texts into the value ---
  // With a text (`length` units, -1: up to the zero unit): a text kind keeps its kind, any other
  // kind is cleared and becomes 's'; word 0 the interned text. Without a text: a byte array drops
  // its entry number, any other value gets words 0 and 1 = 0.
  void SetString(const char16_t* text, int32_t length);
  // Nothing for a deleted value; a non-text kind becomes 's' (ChangeType) first; word 0 the
  // interned text.
  void AssignText(std::u16string_view text);
  // SetString(text, -1) unless deleted; the value.
  CJValue& AssignTextZ(const char16_t* text);
  // Reads text as the value's current kind ('i', 'l', 'd', 'b', texts, 'c', 'a' a path, 'n' and
  // 'u' the node of an id text); other kinds stay.
  void ParseText(std::u16string_view text);
  // Converts the value in place to kind; false (unchanged) when it has that kind or is deleted.
  bool ChangeType(uint8_t kind);
  // Numbers change sign ('b', 'c', 'd', 'i' by two's complement, 'l' its sign bit); a text gains
  // or loses a leading "-"; other kinds stay.
  void Negate();

  // --- The node behind a node value (core/store/CJValueNodes.cpp) ---
  // Makes the node of a node value without one: fresh id, the value's key and kind, word 1 as
  // parent; word 0 its handle.
  void EnsureNode();
  // The record of the node (word 0), or none without one or for other kinds.
  stNode* NodeRecord() const;
  // The own value of the parent node (word 1), or none.
  CJValue* ParentValue() const;
  // Child nodes of the node; 0 without one.
  int32_t ChildCount() const;
  // A node value, not deleted, whose node has a child node.
  bool HasChildren() const;
  // Consecutive ancestors carrying the node's key; 0 without a node.
  int32_t SameKeyDepth() const;
  // Parent id, own id and key of the node (zeros without one).
  void Describe(NodeDescription& description) const;
  // A packed key no member or child of the node carries; 0 without a node.
  uint32_t NewMemberKey() const;
  // Word 1 of node values and of 'a', 'f', 'r', 's', 'y'; a node value's node moves under the
  // new parent too.
  void SetSecondWord(uint32_t word);
  // The node becomes 'x' under its key and parent; the value's kind 'x' (also without a node).
  void Delete();
  // The node becomes 'g'; true, or false without a node or for a deleted value.
  bool Remove();

  // Members stored into the node (made first); nothing for a deleted value or into the shared
  // empty or a deleted node. True when stored.
  // A text member of `length` units (-1: up to the zero unit), kind 's'.
  bool SetText(const char16_t* text, int32_t length, uint32_t key);
  bool SetInt(int64_t number, uint32_t key);
  // Word 0 the flag's low byte.
  bool SetBool(int32_t flag, uint32_t key);
  bool SetNull(uint32_t key, bool append);
  // A NaN stores a null member.
  bool SetReal(double number, uint32_t key, bool append);
  // Amount in 1/10000.
  bool SetCurrency(int64_t amount, uint32_t key, bool append);
  bool SetByteArray(const void* data, uint32_t length, uint32_t key, bool append);
  bool SetDate(const CDateTime& date, uint32_t key, bool append);
  // 'u', word 0 the node handle.
  bool SetUid(uint32_t handle, uint32_t key);
  // A negative argument (a packed key): 'n' with word 1 = it; else 'u' with its low 30 bits.
  bool SetRef(int32_t handleOrKey, uint32_t key, bool append);
  // The path as 'a', or as letter | 0x20 when a letter is given.
  bool SetPath(const CJPath& path, uint32_t key, uint8_t letter);
  // 'g'.
  bool SetRemoved(uint32_t key);
  // value under key: true when inserted as a new key, false after overwriting (or blocked).
  bool PutMember(uint32_t key, const CJValue& value);
  // PutMember of other's kind with word 0 = 0 and this value's word 1.
  bool PutEmptyOfKind(uint32_t key, const CJValue& other);

  // The member of key; else the child under the empty key named by key; else the first child
  // under key; else the shared empty value. Makes nothing.
  CJValue* GetMember(uint32_t key);
  // The first child under key, made an object; a new object child (fresh id) when there is
  // none. None for other kinds and deleted values.
  CJValue* GetObject(uint32_t key);
  // The same as an array ('v').
  CJValue* GetArray(uint32_t key);
  // The child under key, found or made, with kind 'x'; its handle (0 for other kinds).
  uint32_t DeleteChild(uint32_t key);
  // A node value's node moves under this node (never under itself or a descendant); other
  // values are stored as members. The value's key.
  uint32_t Add(const CJValue& value);
  // Unless deleted: the value becomes 'a' with the path's six words.
  void SetAddress(const CJPath& path);

  // The 29 bytes.
  const uint8_t* Bytes() const { return bytes_; }

 private:
  uint8_t bytes_[kSize];
};

static_assert(sizeof(CJValue) == CJValue::kSize, "typed values are 29 bytes without gaps");
static_assert(std::is_trivially_copyable_v<CJValue>);

// The empty typed value: no kind, the empty key.
CJValue EmptyValue();
