#include "astro/ephemeris/InflatedEntryCache.h"

#include <algorithm>

InflatedEntryCache& InflatedEntryCache::Instance() {
  static InflatedEntryCache cache;
  return cache;
}

InflatedEntryCache::Bytes InflatedEntryCache::Find(const Key& key) {
  std::lock_guard guard(lock_);
  const auto found =
      std::find_if(items_.begin(), items_.end(), [&key](const Item& item) { return item.key == key; });
  if (found == items_.end()) return nullptr;
  items_.splice(items_.begin(), items_, found);
  return found->bytes;
}

void InflatedEntryCache::Keep(const Key& key, Bytes bytes) {
  if (bytes == nullptr || bytes->size() > limit_) return;
  std::lock_guard guard(lock_);
  const auto old =
      std::find_if(items_.begin(), items_.end(), [&key](const Item& item) { return item.key == key; });
  if (old != items_.end()) {
    total_ -= old->bytes->size();
    items_.erase(old);
  }
  total_ += bytes->size();
  items_.push_front(Item{key, std::move(bytes)});
  while (total_ > limit_) {
    total_ -= items_.back().bytes->size();
    items_.pop_back();
  }
}

void InflatedEntryCache::Clear() {
  std::lock_guard guard(lock_);
  items_.clear();
  total_ = 0;
}

size_t InflatedEntryCache::Count() const {
  std::lock_guard guard(lock_);
  return items_.size();
}

size_t InflatedEntryCache::TotalBytes() const {
  std::lock_guard guard(lock_);
  return total_;
}
