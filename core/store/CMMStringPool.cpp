#include "core/store/CMMStringPool.h"

#include <atomic>
#include <cstring>

#include "core/memory/StoreLock.h"

CMMStringPool::CMMStringPool() { Reset(); }

uint32_t CMMStringPool::Intern(const char16_t* text, int32_t length) {
  if (!text) return 0;
  int32_t units = 0;
  while ((length < 0 || units < length) && text[units] != 0) ++units;
  StoreLockGuard lock;
  if (released_ || units == 0) return 0;
  if (length >= 0 && length >= kLongText) return Append(text, units);
  if (length < 0 && units >= kLongText) return Append(text, units);
  const std::u16string_view key(text, static_cast<size_t>(units));
  if (auto found = shortTexts_.find(key); found != shortTexts_.end()) return found->second;
  const uint32_t index = Append(text, units);
  if (index != 0) shortTexts_.emplace(std::u16string(key), index);
  return index;
}

uint32_t CMMStringPool::Append(const char16_t* text, int32_t units) {
  const int64_t at = characters_.Count();
  if (at + units + 1 > int64_t(INT32_MAX)) return 0;
  char16_t* data = characters_.Resize(static_cast<int32_t>(at + units + 1));
  if (!data) return 0;
  std::memcpy(data + at, text, size_t(units) * sizeof(char16_t));
  data[at + units] = 0;
  return static_cast<uint32_t>(at);
}

const char16_t* CMMStringPool::TextAt(uint32_t index) const {
  StoreLockGuard lock;
  if (index == 0 || index >= uint32_t(characters_.Count())) return nullptr;
  return characters_.AtNoLock(static_cast<int32_t>(index));
}

const char16_t* CMMStringPool::TextAt(uint32_t index, int32_t& length) const {
  StoreLockGuard lock;
  length = 0;
  const char16_t* text = TextAt(index);
  if (!text) return nullptr;
  while (text[length] != 0) ++length;
  return text;
}

int32_t CMMStringPool::TextLength(uint32_t index) const {
  int32_t length = 0;
  TextAt(index, length);
  return length;
}

namespace {

// Generations handed out to the pools of the process.
std::atomic<uint32_t> lastGeneration{0};

}  // namespace

void CMMStringPool::Reset() {
  StoreLockGuard lock;
  generation_ = ++lastGeneration;
  shortTexts_.clear();
  characters_.Free();
  if (!released_) characters_.InsertAt(0, u'\0');
}

void CMMStringPool::Release() {
  StoreLockGuard lock;
  generation_ = ++lastGeneration;
  released_ = true;
  std::unordered_map<std::u16string, uint32_t, TextHash, std::equal_to<>>().swap(shortTexts_);
  characters_.Free();
}
