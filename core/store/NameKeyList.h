#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// A free name with the unique key it received.
struct NameKey {
  // The name as given.
  std::u16string text;
  // Its packed key.
  uint32_t key = 0xC0000000;
};

// The registry of free names that received unique packed keys.
class NameKeyList {
 public:
  // The key of the first pair whose text is exactly text, else a new unique key for it.
  uint32_t KeyForName(std::u16string_view text);
  // A packed key no pair holds yet, entered with text: the filtered text (digits and Latin
  // letters, upper-cased), shorter forms with one more character, combinations of its parts,
  // then every six-character name; the empty name 0xC0000000 only when all are taken.
  uint32_t MakeUniqueKey(std::u16string_view text);
  // Some pair holds key (bit 30 ignored).
  bool HasKey(uint32_t key) const;
  // Appends a pair; its index. Raises CResultException(E_OUTOFMEMORY) when the list cannot grow.
  int32_t Add(NameKey pair);

  int32_t Count() const { return static_cast<int32_t>(pairs_.size()); }
  const NameKey& At(int32_t i) const { return pairs_.at(static_cast<size_t>(i)); }

 private:
  bool TryCandidate(std::u16string_view candidate, std::u16string_view text, uint32_t& key);

  std::vector<NameKey> pairs_;
  std::unordered_set<uint32_t> held_;  // the held keys with bit 30 cleared
};
