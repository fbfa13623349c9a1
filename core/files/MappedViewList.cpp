/*
 * Keeps a mutex-guarded list of mapped views with their descriptors and owns both: releasing an
 * entry flushes, unmaps and closes it. Entries leave the list under the lock but are released
 * after it is dropped, so slow disk writes don't block other callers.
 */
#include "core/files/MappedViewList.h"

#include <sys/mman.h>
#include <unistd.h>

#include <stdexcept>

MappedViewList::~MappedViewList() { ReleaseAll(); }

MappedViewList& MappedViewList::Process() {
  static MappedViewList list;
  return list;
}

void MappedViewList::Add(void* view, size_t bytes, int fd) {
  std::lock_guard lock(mutex_);
  entries_.push_back(Entry{view, bytes, fd});
}

void MappedViewList::Release(size_t index) {
  Entry entry;
  {
    std::lock_guard lock(mutex_);
    if (index >= entries_.size()) throw std::invalid_argument("MappedViewList: index");
    entry = entries_[index];
    // Later entries move down by one, so indexes a caller still holds past this one go stale.
    entries_.erase(entries_.begin() + std::ptrdiff_t(index));
  }
  ReleaseEntry(entry);
}

void MappedViewList::ReleaseAll() {
  std::vector<Entry> entries;
  {
    std::lock_guard lock(mutex_);
    // The swap empties the list in one step, so no entry can be released twice; views added
    // afterwards stay.
    entries.swap(entries_);
  }
  for (const Entry& entry : entries) ReleaseEntry(entry);
}

size_t MappedViewList::Count() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

MappedViewList::Entry MappedViewList::At(size_t index) const {
  std::lock_guard lock(mutex_);
  if (index >= entries_.size()) throw std::invalid_argument("MappedViewList: index");
  return entries_[index];
}

void MappedViewList::ReleaseEntry(const Entry& entry) {
  if (entry.view != nullptr && entry.bytes > 0) {
    // Waits until the changes are written, which needs the view still mapped.
    if (entry.fd >= 0) ::msync(entry.view, entry.bytes, MS_SYNC);
    ::munmap(entry.view, entry.bytes);
  }
  if (entry.fd >= 0) ::close(entry.fd);
}
