#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/LargeBlocks.h"

// A sequence of large elements kept in a few big chunks instead of one allocation each, with
// the element addresses staying put when elements are added (as a deque keeps them). A new
// chunk holds what is left of the count given to reserve, else half of what is already stored
// (at least 16), and never more than 8 MiB. Chunks of 2 MiB and more are backed by huge pages
// (platform/LargeBlocks.h): filling tens of megabytes of fresh records then costs a few page
// faults instead of thousands.
template <class T>
class ChunkedVector {
 public:
  // Smallest chunk made without a reservation, elements.
  static constexpr size_t kMinChunk = 16;
  // Largest chunk, elements.
  static constexpr size_t kMaxChunk = std::max<size_t>(1, (size_t(8) << 20) / sizeof(T));

  template <class Owner, class Element>
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = Element*;
    using reference = Element&;

    Iterator() = default;
    Iterator(Owner* owner, size_t index) : owner_(owner), index_(index) {}
    reference operator*() const { return (*owner_)[index_]; }
    pointer operator->() const { return &(*owner_)[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator was = *this;
      ++index_;
      return was;
    }
    bool operator==(const Iterator& other) const { return index_ == other.index_; }

   private:
    Owner* owner_ = nullptr;
    size_t index_ = 0;
  };
  using iterator = Iterator<ChunkedVector, T>;
  using const_iterator = Iterator<const ChunkedVector, const T>;

  ChunkedVector() = default;
  // A copy of every element, in one chunk.
  ChunkedVector(const ChunkedVector& other) {
    reserve(other.size());
    for (const T& element : other) push_back(element);
  }
  // Takes the chunks of `other`, which is left empty.
  ChunkedVector(ChunkedVector&& other) noexcept
      : chunks_(std::exchange(other.chunks_, {})),
        starts_(std::exchange(other.starts_, {})),
        size_(std::exchange(other.size_, 0)),
        current_(std::exchange(other.current_, 0)),
        planned_(std::exchange(other.planned_, 0)) {}
  ChunkedVector& operator=(const ChunkedVector& other) {
    if (this != &other) *this = ChunkedVector(other);
    return *this;
  }
  ChunkedVector& operator=(ChunkedVector&& other) noexcept {
    chunks_ = std::exchange(other.chunks_, {});
    starts_ = std::exchange(other.starts_, {});
    size_ = std::exchange(other.size_, 0);
    current_ = std::exchange(other.current_, 0);
    planned_ = std::exchange(other.planned_, 0);
    return *this;
  }

  // Number of elements.
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Elements that fit in the chunks made so far.
  size_t capacity() const { return starts_.empty() ? 0 : starts_.back() + chunks_.back().capacity(); }

  // Element `index`, below size().
  T& operator[](size_t index) { return Locate(index); }
  const T& operator[](size_t index) const { return const_cast<ChunkedVector&>(*this).Locate(index); }

  iterator begin() { return {this, 0}; }
  iterator end() { return {this, size_}; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }

  // Sizes the chunks still to be made for `count` elements in all; nothing is allocated yet.
  void reserve(size_t count) { planned_ = std::max(planned_, count); }

  // Appends `element`; the addresses of the others stay.
  void push_back(T element) { emplace_back(std::move(element)); }

  // Appends an element made in place from `args`; the addresses of the others stay.
  template <class... Args>
  T& emplace_back(Args&&... args) {
    if (size_ == capacity()) {
      const size_t wanted = planned_ > size_ ? planned_ - size_ : std::max(kMinChunk, size_ / 2);
      AddChunk(std::min(wanted, kMaxChunk));
    }
    while (chunks_[current_].size() == chunks_[current_].capacity()) ++current_;
    T& element = chunks_[current_].emplace_back(std::forward<Args>(args)...);
    ++size_;
    return element;
  }

  // Removes the last element (size() > 0).
  void pop_back() { erase(size_ - 1); }

  // Removes element `index` (below size()), the later ones moving down by one.
  void erase(size_t index) {
    for (size_t i = index; i + 1 < size_; ++i) (*this)[i] = std::move((*this)[i + 1]);
    while (chunks_[current_].empty()) --current_;
    chunks_[current_].pop_back();
    --size_;
  }

  // Drops every element and chunk.
  void clear() { *this = ChunkedVector(); }

 private:
  void AddChunk(size_t count) {
    starts_.push_back(capacity());
    chunks_.emplace_back().reserve(count);
  }

  T& Locate(size_t index) {
    const size_t chunk = size_t(std::upper_bound(starts_.begin(), starts_.end(), index) -
                                starts_.begin()) - 1;
    return chunks_[chunk][index - starts_[chunk]];
  }

  std::vector<std::vector<T, platform::LargeBlockAllocator<T>>> chunks_;  // each filled up to its reserved capacity, never more
  std::vector<size_t> starts_;          // index of each chunk's first element
  size_t size_ = 0;
  size_t current_ = 0;  // the chunk the next element goes to
  size_t planned_ = 0;  // the count given to reserve
};
