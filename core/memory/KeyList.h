#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A growable list of 32-bit keys (names, node keys or plain numbers) for long member paths.
class KeyList {
 public:
  // The empty key, which fills unused room.
  static constexpr uint32_t kEmptyKey = 0xC0000000;

  // Appends a key; when full the room grows by 16 while the count is at most 256, else by
  // count / 16. Returns the new count.
  int32_t Push(uint32_t key);
  // Empties the list and its room.
  void Clear();

  // Number of keys.
  int32_t Count() const { return count_; }
  // Number of keys that fit without growing.
  int32_t Capacity() const { return static_cast<int32_t>(keys_.size()); }
  // Key i (i < Capacity(); unused room reads kEmptyKey); throws std::invalid_argument otherwise.
  uint32_t At(int32_t i) const;
  // The room, Capacity() keys.
  const uint32_t* Data() const { return keys_.data(); }

  // The path text up to the first key with zero low 30 bits: names joined by "."; other keys
  // only with `indices`, as "[number]", or with `idTexts` as "[id text]" of their node.
  std::u16string ToText(bool indices, bool idTexts, bool dashed) const;
  // Names joined by ".", every other key as "%" and the hex id text of its node ("" for none).
  std::u16string ToIdText() const;
  // Empties the list and reads a dotted text of parts "name", "name%id" or "name[id]": names
  // pushed packed, ids of at most 10 characters as decimal handles, longer ones as id texts,
  // non-zero results pushed as node keys.
  void Parse(std::u16string_view text);
  // Pushes the keys of a text of parts "name%<32 hex digits>" joined by ".": the packed name,
  // then the node key of that id (0 when no node has it); plain names packed one by one. At
  // most 16 id bytes are read.
  void ParseIds(std::u16string_view text);
  void ParseIds(std::string_view text);

 private:
  std::vector<uint32_t> keys_;  // size() is the room
  int32_t count_ = 0;
};
