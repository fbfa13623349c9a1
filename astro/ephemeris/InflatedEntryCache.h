#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The inflated copies of compressed archive entries opened in this run, so that an entry
// opened again is not inflated again. Its bytes are bounded: the copies used longest ago go
// first. Shared by every thread (one lock); released at shut-down.
class InflatedEntryCache {
 public:
  // What names one entry's data: the archive file (its system path, device, inode, change
  // time), the entry's place and sizes in it and the content's CRC-32 from the gzip trailer.
  struct Key {
    std::string archive;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t changed = 0;  // nanoseconds since 1970
    uint32_t offset = 0;  // bytes
    uint32_t storedSize = 0;
    uint32_t rawSize = 0;
    uint32_t crc = 0;
    bool operator==(const Key&) const = default;
  };
  using Bytes = std::shared_ptr<const std::vector<uint8_t>>;

  // Largest total of the copies kept, bytes.
  static constexpr size_t kDefaultLimit = size_t(32) << 20;

  // An empty cache of at most `limit` bytes.
  explicit InflatedEntryCache(size_t limit = kDefaultLimit) : limit_(limit) {}

  // The process-wide cache of the data-file streams.
  static InflatedEntryCache& Instance();

  // The copy kept for `key`, now the one used last; null when none is kept.
  Bytes Find(const Key& key);
  // Keeps `bytes` as the copy of `key` (a copy larger than the limit is not kept), dropping
  // the copies used longest ago while the total is over the limit.
  void Keep(const Key& key, Bytes bytes);
  // Drops every copy (the streams reading one keep theirs).
  void Clear();
  // Copies kept and their total size, bytes.
  size_t Count() const;
  size_t TotalBytes() const;

 private:
  struct Item {
    Key key;
    Bytes bytes;
  };

  mutable std::mutex lock_;
  std::list<Item> items_;  // the one used last first
  size_t total_ = 0;
  size_t limit_;
};
