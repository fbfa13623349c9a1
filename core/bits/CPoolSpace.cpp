/*
 * Hands out runs of elements by index, takes them back and reuses the gaps. Allocate extends the
 * used range at its end, while Free joins touching gaps, keeps runs_ sorted by start and lowers
 * count_ when a gap reaches the end. Realloc picks a place for a resized run without moving
 * elements, and InsertAt then shifts them with the derived class's Move and Copy. Callers hold
 * plain start indexes, so they must store the start that Realloc or InsertAt returns.
 */
#include "core/bits/CPoolSpace.h"

#include <algorithm>
#include <stdexcept>

#include "core/memory/GrowthStep.h"

namespace {

// First run whose start is not below `start`.
std::vector<stRun>::iterator FirstFrom(std::vector<stRun>& runs, uint64_t start) {
  return std::lower_bound(runs.begin(), runs.end(), start,
                          [](const stRun& run, uint64_t at) { return run.start < at; });
}

}  // namespace

void CPoolSpace::CheckRange(uint64_t i, uint64_t n) const {
  // The sum is formed in 64 bits, so a start near the 32-bit limit cannot wrap and pass.
  if (i + n > count_) throw std::invalid_argument("CPoolSpace: element index out of range");
}

void CPoolSpace::SetState(uint32_t count, uint32_t capacity, std::vector<uint8_t> data,
                          std::vector<stRun> runs, bool zeroFlag) {
  count_ = count;
  capacity_ = capacity;
  data_ = std::move(data);
  runs_ = std::move(runs);
  zeroFlag_ = zeroFlag;
}

uint32_t CPoolSpace::Allocate(uint32_t n) {
  const uint64_t wanted = uint64_t(count_) + n;
  if (wanted > 0xFFFFFFFFull) throw std::length_error("CPoolSpace: too many elements");
  if (wanted >= capacity_) {
    // GrowthStep adds spare room beyond the request, and the cap keeps the capacity within 32
    // bits.
    const uint64_t capacity =
        std::min<uint64_t>(0xFFFFFFFFull, uint64_t(capacity_) + n + GrowthStep(count_));
    data_.resize(ByteSize(capacity));
    capacity_ = uint32_t(capacity);
    // count_ still has its old value here, so clearing starts right after the elements in use.
    if (zeroFlag_) ZeroRange(count_, capacity_ - count_);
  }
  const uint32_t start = count_;
  count_ = uint32_t(wanted);
  return start;
}

void CPoolSpace::Clear() {
  count_ = capacity_ = 0;
  data_.clear();
  data_.shrink_to_fit();
  runs_.clear();
  runs_.shrink_to_fit();
}

void CPoolSpace::Free(uint32_t start, uint32_t n) {
  if (n == 0) return;
  CheckRange(start, n);
  if (zeroFlag_) ZeroRange(start, n);
  const uint64_t end = uint64_t(start) + n;
  auto next = FirstFrom(runs_, start);
  if (next != runs_.begin() && std::prev(next)->End() == start) {
    // The run before takes the elements, then the run after when they touch.
    auto run = std::prev(next);
    run->length += n;
    if (next != runs_.end() && next->start == run->End()) {
      run->length += next->length;
      runs_.erase(next);
    }
    // A gap at the end leaves the used range instead of staying listed: with count_ 10 and a free
    // run of 6 to 7, freeing 8 to 9 sets count_ to 6.
    if (run->End() == count_) {
      if (run->start == 0) {
        Clear();
      } else {
        count_ = run->start;
        runs_.erase(run);
      }
    }
    return;
  }
  if (next != runs_.end() && next->start == start) return;
  if (next != runs_.end() && next->start == end) {
    next->start = start;
    next->length += n;
    return;
  }
  if (end == count_) {
    if (start == 0) {
      Clear();
    } else {
      count_ = start;
    }
    return;
  }
  // The place is kept as an index because an iterator would not survive a reallocation of runs_.
  const size_t at = size_t(next - runs_.begin());
  ReserveOneMore(runs_);
  runs_.insert(runs_.begin() + at, stRun{start, n});
}

uint32_t CPoolSpace::Realloc(uint32_t newLength, uint32_t start, uint32_t oldLength) {
  // With no free runs, or an empty old run, control goes straight to the search at the bottom, so
  // even a run at the end of the used range gets a new place.
  if (oldLength != 0 && !runs_.empty()) {
    if (newLength == oldLength) return start;
    if (newLength < oldLength) {
      Free(start + newLength, oldLength - newLength);
      return start;
    }
    const uint32_t d = newLength - oldLength;
    const uint64_t oldEnd = uint64_t(start) + oldLength;
    if (oldEnd == count_) {
      Allocate(d);
      return start;
    }
    // From the last free run down, skipping those that start beyond the old run.
    size_t k = size_t(FirstFrom(runs_, oldEnd + 1) - runs_.begin());
    while (k > 0) {
      --k;
      stRun& run = runs_[k];
      if (run.start == start) {
        runs_.erase(runs_.begin() + k);
        break;
      }
      if (run.start == oldEnd) {
        if (run.length > d) {
          run.start += d;
          run.length -= d;
          return start;
        }
        if (run.length == d) {
          runs_.erase(runs_.begin() + k);
          return start;
        }
        // The gaps on both sides count together: when 5 more elements are needed, 2 before and 3
        // after are enough, and the run then starts at the first gap.
        if (k > 0 && runs_[k - 1].End() == start &&
            uint64_t(runs_[k - 1].length) + run.length >= d) {
          const uint32_t before = runs_[k - 1].start;
          runs_.erase(runs_.begin() + (k - 1), runs_.begin() + (k + 1));
          return before;
        }
        break;
      }
      if (run.End() == start) {
        if (run.length >= d) {
          const uint32_t before = run.start;
          runs_.erase(runs_.begin() + k);
          return before;
        }
        break;
      }
      if (run.End() < start) break;
    }
  }
  // First fit, else the end of the used range.
  for (size_t k = 0; k < runs_.size(); ++k) {
    stRun& run = runs_[k];
    if (run.length < newLength) continue;
    const uint32_t found = run.start;
    if (run.length == newLength) {
      runs_.erase(runs_.begin() + k);
    } else {
      run.start += newLength;
      run.length -= newLength;
    }
    return found;
  }
  return Allocate(newLength);
}

uint32_t CPoolSpace::InsertAt(uint32_t start, uint32_t& count, uint32_t pos,
                              std::optional<uint32_t> value) {
  if (pos > count || count == 0xFFFFFFFFu) {
    throw std::invalid_argument("CPoolSpace: insert position out of range");
  }
  if (count > 0) CheckRange(start, count);
  const uint32_t moved = Realloc(count + 1, start, count);
  if (count > 0) {
    if (moved == start) {
      Move(start + pos + 1, start + pos, count - pos);
    } else if (moved < start && uint64_t(moved) + count + 1 > start) {
      // Head before tail, so no source is overwritten early. With start 6, count 3, pos 1 and
      // moved 4, element 6 goes to 4, elements 7 and 8 go to 6 and 7, slot 5 is open and element 8
      // is freed.
      Move(moved, start, pos);
      Move(moved + pos + 1, start + pos, count - pos);
      if (start - moved > 1) Free(moved + count + 1, start - moved - 1);
    } else {
      Copy(moved, start, pos);
      Copy(moved + pos + 1, start + pos, count - pos);
      Free(start, count);
    }
  }
  if (value) Set(moved + pos, *value);
  ++count;
  return moved;
}
