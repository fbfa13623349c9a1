#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/memory/CMMBlock.h"
#include "core/notation/ValueTextFrame.h"
#include "core/notation/ValueTextSource.h"
#include "core/store/CJPath.h"

class CValStreamWriter;
class IncludeChain;

// The single-pass reader of one "@" text-notation document: members and containers into the
// value store under a root node, or items into a stream writer. Included documents are read
// through the include chain; nesting deeper than kMaxNesting levels (over all includes) is
// skipped up to its matching bracket. One reader per call.
class ValueTextParser {
 public:
  // Container levels kept; deeper content is skipped.
  static constexpr int kMaxNesting = 1000;

  ValueTextParser(ValueTextSource& source, uint32_t& root, std::u16string_view basePath,
                  CValStreamWriter* writer, IncludeChain& chain);
  // Reads length bytes; false only when the text buffer cannot be had.
  bool Parse(const uint8_t* bytes, size_t length);

 private:
  bool AtEnd() const { return p_ >= end_ || *p_ == 0; }
  bool ReadHeader();
  void ReadValue();
  // After "@": a member name, a path value or further keys of a key block.
  void ReadName();
  // Letters and digits of one name element, packed; their count.
  int ReadLetters(uint32_t& key);
  // Hex digits into the text buffer (two a byte, first high) and the accumulator; the count.
  int ReadHex(uint64_t& number, int& byteCount);
  void EndMemberName(uint32_t key);
  // Blanks, then a letter or digit as the type letter of the coming value.
  void ReadTypeLetter();
  void ReadIdName();
  bool ReadString(std::u16string& text);
  void StoreText(const std::u16string& text);
  void Include(const std::u16string& name);
  void Open(bool list);
  void Close(bool brace);
  void SkipNested();
  // The key of a child made by "{" after an id name or without a name: the pending container's
  // key or the list's, else the empty key; the group value such a child carries in a stream.
  uint32_t ChildKey() const;
  uint32_t ChildGroupValue() const;
  // The child of the current id key, of kind, under the current container's node.
  uint32_t IdChild(uint8_t kind);
  // Makes the node (store) or group (writer) of a pending container.
  void Materialize();
  // The node values go to: the current container's, made when pending (the enclosing node of a
  // pending list); the root made when needed.
  uint32_t TargetNode();
  uint32_t Resolve(uint32_t node);
  uint32_t KeyInForce() const;
  bool InList() const { return frame_.mode == 2 && frame_.pending; }
  // Stores member (its key set here) or, in writer mode, calls put with the key.
  void StoreMember(CJValue& member);
  template <class Put>
  void PutItem(Put put);
  void MarkCurrentDeleted();
  void DeleteChildById();
  void AddFurtherKey(uint32_t key, uint32_t handle);
  int Nesting() const;
  uint8_t* Buffer() const { return buffer_.Data(); }

  ValueTextSource& source_;
  uint32_t& root_;
  std::u16string basePath_;
  CValStreamWriter* writer_;
  IncludeChain& chain_;
  const uint8_t* p_ = nullptr;
  const uint8_t* end_ = nullptr;
  CMMBlock buffer_;
  uint32_t memberKey_ = 0xC0000000;
  uint32_t idKey_ = 0;
  uint8_t typeLetter_ = 0;
  int dialect_ = 0;
  bool keyBlock_ = false;
  // A member name was read and no value or container has followed it yet.
  bool nameOpen_ = false;
  bool done_ = false;
  CJPath path_{};
  ValueTextFrame frame_;
  std::vector<ValueTextFrame> stack_;
  int nestingBase_ = 0;
};

// The loader and parser of core/notation/ValueTextLoad.h inside an include chain.
bool ValueTextLoadIn(ValueTextSource& source, const uint8_t* bytes, size_t length, uint32_t& root,
                     std::u16string_view basePath, CValStreamWriter* writer, IncludeChain& chain);
bool ValueTextParseIn(ValueTextSource& source, const uint8_t* bytes, size_t length, uint32_t& root,
                      std::u16string_view basePath, CValStreamWriter* writer, IncludeChain& chain);
