#include "core/store/NameKeyList.h"

#include <new>

#include "core/CResultException.h"
#include "core/store/enS.h"
#include "core/text/Format.h"

namespace {

constexpr std::u16string_view kAlphabet = u"012345ABCDEFGHIJKLMNOPQRSTUVWXYZ";

}  // namespace

bool NameKeyList::HasKey(uint32_t key) const { return held_.count(key & ~enS::kKeyFormBit) != 0; }

int32_t NameKeyList::Add(NameKey pair) {
  try {
    if (pairs_.size() == pairs_.capacity()) pairs_.reserve(pairs_.empty() ? 16 : pairs_.size() * 2);
    held_.insert(pair.key & ~enS::kKeyFormBit);
    pairs_.push_back(std::move(pair));
  } catch (const std::bad_alloc&) {
    throw CResultException(E_OUTOFMEMORY);
  }
  return static_cast<int32_t>(pairs_.size()) - 1;
}

uint32_t NameKeyList::KeyForName(std::u16string_view text) {
  for (const NameKey& pair : pairs_) {
    if (pair.text == text) return pair.key;
  }
  return MakeUniqueKey(text);
}

bool NameKeyList::TryCandidate(std::u16string_view candidate, std::u16string_view text,
                               uint32_t& key) {
  uint32_t packed = enS::kEmpty;
  enS::FromTextN(packed, candidate.data(), static_cast<int>(candidate.size()));
  // The empty name is the failure value: it is never a unique key.
  if (enS::IsEmptyName(packed) || HasKey(packed)) return false;
  Add(NameKey{std::u16string(text), packed});
  key = packed;
  return true;
}

uint32_t NameKeyList::MakeUniqueKey(std::u16string_view text) {
  std::u16string filtered;
  for (char16_t c : text) {
    if (c >= u'0' && c <= u'9') {
      filtered.push_back(c);
      continue;
    }
    const char16_t upper = (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
    if (upper >= u'A' && upper <= u'Z') filtered.push_back(upper);
  }
  const size_t length = filtered.size();
  uint32_t key = enS::kEmpty;
  if (TryCandidate(filtered, text, key)) return key;
  if (length < 6) {
    for (size_t i = length > 0 ? length - 1 : 0; i >= 1; --i) {
      for (char16_t c : kAlphabet) {
        if (TryCandidate(filtered.substr(0, i) + c, text, key)) return key;
      }
    }
  } else {
    for (size_t n = 5; n >= 1; --n) {
      for (size_t g = 5; g < length; ++g) {
        if (TryCandidate(filtered.substr(0, n) + filtered.substr(g), text, key)) return key;
      }
    }
  }
  for (char16_t a : kAlphabet) {
    for (char16_t b : kAlphabet) {
      for (char16_t c : kAlphabet) {
        for (char16_t d : kAlphabet) {
          for (char16_t e : kAlphabet) {
            for (char16_t f : kAlphabet) {
              const std::u16string candidate = FormatText(u"%c%c%c%c%c%c", a, b, c, d, e, f);
              if (TryCandidate(candidate, text, key)) return key;
            }
          }
        }
      }
    }
  }
  return enS::kEmpty;
}
