#pragma once

#include <cstdint>
#include <memory>
#include <string>

// A key with its text (a table's or field's name).
struct KeyText {
  KeyText() = default;
  KeyText(uint32_t k, std::u16string t) : key(k), text(std::move(t)) {}
  uint32_t key = 0;
  std::u16string text;
};

// Releases the texts of n pairs.
void DestroyKeyTexts(KeyText* pairs, int32_t n);

// An owned array of pairs; Free (and the destructor) release texts and storage.
class KeyTextArray {
 public:
  KeyTextArray() = default;
  explicit KeyTextArray(int32_t n) : pairs_(n > 0 ? std::make_unique<KeyText[]>(size_t(n)) : nullptr), count_(n > 0 ? n : 0) {}
  ~KeyTextArray() { Free(); }
  KeyTextArray(const KeyTextArray&) = delete;
  KeyTextArray& operator=(const KeyTextArray&) = delete;

  void Free();
  KeyText* Pairs() const { return pairs_.get(); }
  int32_t Count() const { return count_; }

 private:
  std::unique_ptr<KeyText[]> pairs_;
  int32_t count_ = 0;
};

// The destructor form of KeyTextArray::Free.
inline void KeyTextArrayDestroy(KeyTextArray& array) { array.Free(); }
