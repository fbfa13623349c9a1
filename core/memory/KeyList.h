#pragma once

#include <cstdint>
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

 private:
  std::vector<uint32_t> keys_;  // size() is the room
  int32_t count_ = 0;
};
