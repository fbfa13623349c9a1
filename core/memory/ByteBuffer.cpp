#include "core/memory/ByteBuffer.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/files/FileSave.h"
#include "core/memory/MemoryManagerMessage.h"
#include "core/memory/MemorySizes.h"
#include "core/memory/StoreLock.h"
#include "platform/MessageBox.h"

namespace {

std::atomic<int> g_overflows{0};

uint8_t* ReportNoRoom() {
  ShowMemoryManagerMessage(u"Ошибка выделения памяти", platform::MB_ICONINFORMATION);
  return nullptr;
}

}  // namespace

ByteBuffer::ByteBuffer(std::u16string_view name) : name_(name) {}

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept { *this = std::move(other); }

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
  if (this != &other) {
    segmentSize_ = std::exchange(other.segmentSize_, kFirstSegmentSize);
    length_ = std::exchange(other.length_, 0);
    adaptive_ = other.adaptive_;
    open_ = std::exchange(other.open_, false);
    segments_ = std::exchange(other.segments_, {});
    pending_ = std::exchange(other.pending_, 0);
    name_ = other.name_;
  }
  return *this;
}

int ByteBuffer::OverflowCount() { return g_overflows.load(); }

uint32_t ByteBuffer::CurrentCapacity() const {
  return segments_.empty() ? 0 : segments_.back().Capacity();
}

const ByteSegment& ByteBuffer::Segment(int32_t i) const {
  if (i < 0 || i >= SegmentCount()) throw std::invalid_argument("ByteBuffer: no such segment");
  return segments_[i];
}

uint8_t* ByteBuffer::Reserve(uint32_t n, uint32_t* total, bool commit, uint32_t* splitStart,
                             uint32_t* splitLength) {
  if (splitStart) *splitStart = 0;
  if (splitLength) *splitLength = 0;
  if (n == 0) n = commit ? 1 : 65'536;
  const uint64_t need = uint64_t(n) + ByteSegment::kReserve;

  if (!segments_.empty()) {
    ByteSegment& last = segments_.back();
    if (last.Data() && last.Used() + need < last.Capacity()) {
      uint8_t* at = last.Data() + last.Used();
      Finish(n, total, commit);
      return at;
    }
  }
  if (length_ + need > kMaxBlockSize) return ReportNoRoom();

  if (commit && splitStart && splitLength && !open_ && !segments_.empty()) {
    ByteSegment& last = segments_.back();
    if (last.Data() && last.Capacity() - last.Used() > ByteSegment::kReserve) {
      const uint32_t room = last.Capacity() - last.Used() - ByteSegment::kReserve;
      *splitStart = length_;
      *splitLength = room;
      last.AddUsed(room);
      length_ += room;
    }
  }

  uint8_t* at = nullptr;
  if (!open_) {
    if (segments_.empty() || FirstIsMapping() || length_ < kSize16M) {
      if (segmentSize_ < need) segmentSize_ = static_cast<uint32_t>(need);
      ByteSegment segment;
      if (!segment.Allocate(segmentSize_, FirstIsMapping())) return ReportNoRoom();
      segment.WriteGuard();
      segments_.push_back(std::move(segment));
      open_ = true;
      at = segments_.back().Data();
    } else {
      // The heap segments have reached 16 MB: everything moves into one mapping, once.
      if (!Join(RoundUp16M(length_ + need))) return ReportNoRoom();
      segments_.front().WriteGuard();
      at = segments_.front().Data() + length_;
    }
  } else {
    ByteSegment& open = segments_.back();
    if (open.Capacity() - ByteSegment::kReserve < n) {
      segmentSize_ = static_cast<uint32_t>(need);
      const bool force = segments_.size() > 1 && FirstIsMapping();
      if (!open.Allocate(segmentSize_, force)) {
        segments_.pop_back();
        open_ = false;
        return ReportNoRoom();
      }
      open.WriteGuard();
    }
    at = open.Data();
  }
  Finish(n, total, commit);
  return at;
}

void ByteBuffer::Finish(uint32_t n, uint32_t* total, bool commit) {
  if (total) *total = length_;
  pending_ = n;
  if (commit) Commit();
}

void ByteBuffer::Commit(uint32_t n) {
  pending_ = n;
  Commit();
}

void ByteBuffer::Commit() {
  if (pending_ == 0) return;
  if (segments_.empty()) throw std::invalid_argument("ByteBuffer::Commit: nothing reserved");
  ByteSegment& last = segments_.back();
  if (pending_ > last.Capacity() - last.Used()) {
    pending_ = 0;
    throw std::invalid_argument("ByteBuffer::Commit: more than the segment holds");
  }
  last.AddUsed(pending_);
  length_ += pending_;
  pending_ = 0;
  open_ = false;
  CheckGuard();
  UpdateSegmentSize();
}

void ByteBuffer::CheckGuard() {
  if (segments_.back().GuardIntact()) return;
  ++g_overflows;
  std::string text =
      "ByteBuffer переполнение данных. Сегмент " + std::to_string(segments_.size() - 1) + "\r\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
}

void ByteBuffer::UpdateSegmentSize() {
  if (!adaptive_) return;
  if (length_ <= kSize16M - 1) {
    const uint32_t size = (length_ / 131'072) * 65'536 + 65'536;
    segmentSize_ = size < 4'194'304 ? size : 4'194'304;
  } else {
    const uint32_t size = ((length_ / 2) & ~uint32_t(kSize16M - 1)) + uint32_t(kSize16M);
    segmentSize_ = size < 67'108'864 ? size : 67'108'864;
  }
}

bool ByteBuffer::Append(const void* bytes, int64_t n) {
  if (n == -1 && bytes) n = static_cast<int64_t>(std::strlen(static_cast<const char*>(bytes)));
  if (n == 0 || !bytes) return true;
  if (n < 0 || n > int64_t(kMaxBlockSize)) return false;
  uint8_t* at = Reserve(static_cast<uint32_t>(n), nullptr, false);
  if (!at) return false;
  std::memcpy(at, bytes, static_cast<size_t>(n));
  Commit();
  return true;
}

bool ByteBuffer::PutChar(char c) { return Append(&c, 1); }

bool ByteBuffer::Join(uint64_t size) {
  if (size < length_) size = length_;
  if (size > kMaxBlockSize) return false;
  ByteSegment joined;
  if (!joined.Allocate(static_cast<uint32_t>(size), false)) return false;
  for (const ByteSegment& segment : segments_) {
    if (!segment.Data() || segment.Used() == 0) continue;
    std::memcpy(joined.Data() + joined.Used(), segment.Data(), segment.Used());
    joined.AddUsed(segment.Used());
  }
  segments_.clear();
  segments_.push_back(std::move(joined));
  open_ = false;
  pending_ = 0;
  return true;
}

bool ByteBuffer::Consolidate(uint32_t n) {
  if (length_ == 0 || segments_.size() < 2 || IsSingleSegment()) return true;
  return Join(n);
}

uint8_t* ByteBuffer::Data() {
  if (length_ == 0) return nullptr;
  if (!IsSingleSegment() && !Consolidate(length_)) return nullptr;
  return segments_.front().Data();
}

uint8_t* ByteBuffer::PtrAt(uint32_t offset) const {
  for (const ByteSegment& segment : segments_) {
    if (offset < segment.Used()) return segment.Data() + offset;
    offset -= segment.Used();
  }
  return nullptr;
}

bool ByteBuffer::IsSingleSegment() const {
  return segments_.empty() || segments_.front().Used() == length_;
}

void ByteBuffer::Free() {
  segments_.clear();
  length_ = 0;
  pending_ = 0;
  open_ = false;
  if (adaptive_) segmentSize_ = kFirstSegmentSize;
}

bool ByteBuffer::SaveToFile(std::u16string_view path) const {
  if (length_ == 0) return false;
  StoreLockGuard lock;
  std::vector<std::span<const uint8_t>> parts;
  for (const ByteSegment& segment : segments_) {
    if (segment.Data() && segment.Used() > 0) parts.emplace_back(segment.Data(), segment.Used());
  }
  return ::SaveToFile(path, parts);
}
