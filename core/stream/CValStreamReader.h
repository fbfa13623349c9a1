#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/store/CJValue.h"
#include "core/store/CMMValPool.h"
#include "core/store/NodeId.h"

// A reader over one item of a binary value stream: header byte (type code and key bits), the
// u16 or u32 length of the sized codes, the key (4 bytes, or a node's 16-byte id) and the
// payload. Bytes that this process's writer did not make are always read with an end: an item
// is valid only when its header, length field and key lie before the end, and its payload is
// cut at the end. A reader belongs to one thread; what touches the store takes the store lock.
class CValStreamReader {
 public:
  // Key form bits of Form().
  static constexpr uint8_t kForm4ByteKey = 8;
  static constexpr uint8_t kForm16ByteKey = 16;

  // The reader on the first item of size bytes at data; false for an empty block or an invalid
  // first item.
  bool Begin(const uint8_t* data, size_t size);
  // Decodes the header of the item at item; with an end the item must fit before it (the
  // payload cut to it); without one the item is trusted (this process's writer made it).
  bool ReadHeader(const uint8_t* item, const uint8_t* end);
  // Decodes one message frame of size bytes at part: an item without a length field whose
  // payload is the rest of the part. False for an empty part or one shorter than its header
  // and key.
  bool ReadFrame(const uint8_t* part, size_t size);
  // Steps over the current item to the next one (decoded with the same end); false when no
  // item is current or the next one is invalid.
  bool Next();
  // No item is current any more.
  void Invalidate() { valid_ = false; }

  // The current item is decoded.
  bool IsValid() const { return valid_; }
  // The item's first byte, type code, key form bits, payload length in bytes (after the cut).
  const uint8_t* Item() const { return item_; }
  // The end the reader was given (none for trusted items).
  const uint8_t* End() const { return end_; }
  int Code() const { return code_; }
  uint8_t Form() const { return form_; }
  int32_t PayloadLength() const { return length_; }
  // Bytes of header, length field and key.
  int HeaderSize() const;
  // Bytes of the whole item as stored (uncut payload length).
  size_t StoredSize() const;
  // The key bytes (none without a key) and the payload.
  const uint8_t* KeyPtr() const;
  const uint8_t* PayloadPtr() const;
  // The key bytes of that form, none otherwise.
  const uint8_t* Key4Ptr() const;
  const uint8_t* Key16Ptr() const;

  // The item's key: a 16-byte key gives the key form of the node of that id (made when
  // missing; 0 for the null id); a 4-byte key below 0x40000000 gets bit 30 (0 gives the empty
  // key); no key gives the empty key. False (the empty key) when no item is current.
  bool ReadKey(uint32_t& key) const;
  // min(payload length, n) payload bytes into destination, the rest of n zero; false when no
  // item is current.
  bool ReadBytes(void* destination, size_t n) const;
  uint32_t ReadU32() const;
  uint64_t ReadU64() const;
  // The group code of an OBQ item (255 for any other item) with its own id (a 4-byte key gives
  // the placeholder id of that key under the node of the parent id), the parent id and the
  // node key.
  int ReadQualified(NodeId& ownId, NodeId& parentId, uint32_t& nodeKey) const;
  // The item is an OBQ describing the node: its node key, parent id and own id.
  bool MatchesNode(const NodeDescription& node) const;
  // Rewrites the current item's code in place (the bytes must be writable): OBJ or DEL into an
  // OBQ's group code byte; otherwise only a code of the same payload size, the key bits kept.
  bool RewriteType(int code);

  // The item decoded into value (its key from ReadKey): true for a scalar value; group items
  // make or place their node and answer false, and so do END and the forms left undecoded.
  bool ReadValue(CJValue& value) const;

  // The text of the item's value; true when the text is the value, false for markers, forms
  // without text and failures. Only looks nodes up, never makes one.
  bool ValueText(std::u16string& text) const;
  // The same in code page 1251; 8-bit payloads as they are.
  bool ValueTextA(std::string& text) const;
  // The debug line of the item: its code's name, key, payload length and value text; "ERR"
  // without a current item.
  void ItemText(std::u16string& text) const;
  void ItemTextA(std::string& text) const;

 private:
  // Bytes of the length field by the form bits (none for fixed payloads and frames).
  int LengthFieldSize() const;

  const uint8_t* item_ = nullptr;
  const uint8_t* end_ = nullptr;
  uint8_t code_ = 0;
  uint8_t form_ = 0;
  int32_t length_ = 0;
  uint32_t storedLength_ = 0;
  bool valid_ = false;
};
