#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/notation/JsonTextForm.h"

// One reading of a JSON document into a node of the value store (see JsonRead). Inside arrays
// members are appended and every "{" makes a new child; a name repeated in one object appends;
// a closing bracket never leaves the node the reading started at; containers nested deeper
// than 1,000 levels are skipped.
class JsonReader {
 public:
  // Containers nested deeper than this are skipped up to their closing bracket.
  static constexpr int kMaxDepth = 1000;

  JsonReader(uint32_t& node, const JsonNameMap* names, bool typed);

  // Reads bytes [0, length); false when a 0 byte stops it.
  bool Read(const uint8_t* bytes, size_t length);

 private:
  // One open container: its node, and the names met in it (bit 30 cleared).
  struct Frame {
    uint32_t node;
    std::vector<uint32_t> names;
  };

  bool InArray() const;
  // The member of the current key goes after those already there (array element or repeated
  // name); marks the name as met.
  bool TakeAppend();
  // The node values go to (the start node made when there is none).
  uint32_t Current();
  void ClearKey();
  // The child of kind under the current key (found, or new when appending).
  uint32_t Child(uint32_t parent, uint8_t kind);
  void OpenObject();
  void OpenArray();
  void Close(bool brace);
  void TakeKey();
  void StorePending();
  void StoreText(std::u16string_view text);
  void StoreTyped(std::u16string_view text);
  // Reads the string at pos_ (after its quote) into pending_; false at a 0 byte.
  bool ReadString();
  void ReadNumber();
  void ReadLiteral();
  // Skips the container opening at pos_ up to its closing bracket; false at a 0 byte.
  bool SkipContainer();

  uint32_t& node_;
  const JsonNameMap* names_;
  bool typed_;
  const uint8_t* pos_ = nullptr;
  const uint8_t* end_ = nullptr;
  std::vector<Frame> frames_;
  uint32_t key_;
  // A name was read for the coming value (the empty name too).
  bool hasKey_ = false;
  std::u16string pending_;
  bool hasPending_ = false;
};
