#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

// Mapped views with their file descriptors, kept to be released on request or at the end.
// Releasing an entry: a view with a descriptor is flushed to its file and unmapped, a view
// without one is anonymous mapped memory and is unmapped; then the descriptor is closed. The
// list releases what is left when it goes; the process-wide list goes at exit.
class MappedViewList {
 public:
  // One view: its address (null: none), its size in bytes and its descriptor (-1: none).
  struct Entry {
    void* view = nullptr;
    size_t bytes = 0;
    int fd = -1;
  };

  MappedViewList() = default;
  ~MappedViewList();
  MappedViewList(const MappedViewList&) = delete;
  MappedViewList& operator=(const MappedViewList&) = delete;

  // The list of the whole process, released at exit.
  static MappedViewList& Process();

  // Takes over a view of `bytes` bytes at `view` (null: none) and the descriptor `fd` (-1: none).
  void Add(void* view, size_t bytes, int fd);
  // Releases entry `index` and takes it off the list; an index at or past Count() throws
  // std::invalid_argument.
  void Release(size_t index);
  // Releases every entry.
  void ReleaseAll();
  // Count of entries held.
  size_t Count() const;
  // Entry `index`; an index at or past Count() throws std::invalid_argument.
  Entry At(size_t index) const;

 private:
  static void ReleaseEntry(const Entry& entry);

  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};
