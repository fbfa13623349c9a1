#include "core/files/CGzipMemReader.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

constexpr uint8_t kMagic1 = 0x1F;
constexpr uint8_t kMagic2 = 0x8B;
constexpr uint8_t kMethodDeflate = 8;
constexpr uint8_t kFlagHeaderCrc = 0x02;
constexpr uint8_t kFlagExtra = 0x04;
constexpr uint8_t kFlagName = 0x08;
constexpr uint8_t kFlagComment = 0x10;
constexpr uint8_t kFlagsReserved = 0xE0;
constexpr size_t kFixedHeaderSize = 10;
constexpr size_t kTrailerSize = 8;
constexpr size_t kBlockSize = 4096;
// Deflate packs at most about 1032 bytes into one; a size word claiming more is not believed.
constexpr size_t kMostRatio = 1032;
// Larger results grow step by step as before.
constexpr size_t kMostReserved = size_t{64} << 20;
// zlib counts its input in 32-bit units; larger sources are fed in pieces.
constexpr size_t kMostInput = size_t{1} << 30;
constexpr size_t kNoRoomLimit = std::numeric_limits<size_t>::max() / kMostRatio;

uint32_t ReadLittleEndian32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Skips the header of the member at `pos`; kOk with `pos` at its deflate data.
GzipStatus SkipHeader(const uint8_t* source, size_t length, size_t& pos) {
  size_t at = pos;
  if (length - at < kFixedHeaderSize) return GzipStatus::kTruncated;
  uint8_t method = source[at + 2];
  uint8_t flags = source[at + 3];
  if (method != kMethodDeflate || (flags & kFlagsReserved)) return GzipStatus::kBadHeader;
  at += kFixedHeaderSize;
  if (flags & kFlagExtra) {
    if (length - at < 2) return GzipStatus::kTruncated;
    size_t extra = size_t(source[at]) | size_t(source[at + 1]) << 8;
    at += 2;
    if (length - at < extra) return GzipStatus::kTruncated;
    at += extra;
  }
  for (uint8_t flag : {kFlagName, kFlagComment}) {
    if (!(flags & flag)) continue;
    const uint8_t* end = std::find(source + at, source + length, uint8_t{0});
    if (end == source + length) return GzipStatus::kTruncated;
    at = static_cast<size_t>(end - source) + 1;
  }
  if (flags & kFlagHeaderCrc) {
    if (length - at < 2) return GzipStatus::kTruncated;
    at += 2;
  }
  pos = at;
  return GzipStatus::kOk;
}

bool StartsMember(const uint8_t* source, size_t length, size_t pos) {
  return length - pos >= 2 && source[pos] == kMagic1 && source[pos + 1] == kMagic2;
}

// The result kept in a byte vector: Size, Reserve and Append as CInlineBytes has them.
class VectorOutput {
 public:
  explicit VectorOutput(std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  size_t Size() const { return bytes_.size(); }
  bool Reserve(size_t capacity) {
    try {
      bytes_.reserve(capacity);
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    } catch (const std::length_error&) {
      return false;
    }
  }
  bool Append(const uint8_t* bytes, size_t n) {
    try {
      bytes_.insert(bytes_.end(), bytes, bytes + n);
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    } catch (const std::length_error&) {
      return false;
    }
  }

 private:
  std::vector<uint8_t>& bytes_;
};

// The work of one unpacking into `Output`: raw inflate per member, framing and checks here.
template <class Output>
class GzipUnpacker {
 public:
  GzipUnpacker(Output& result, const uint8_t* source, size_t length, size_t maxResult)
      : result_(result), source_(source), length_(length), maxResult_(maxResult) {}

  GzipStatus Run() {
    if (!StartsMember(source_, length_, 0)) {
      Emit(source_, length_);
      return status_;
    }
    ReserveAnnouncedSize();
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return GzipStatus::kZlibError;
    size_t pos = 0;
    do {
      status_ = SkipHeader(source_, length_, pos);
      if (status_ == GzipStatus::kOk) status_ = UnpackMember(stream, pos);
    } while (status_ == GzipStatus::kOk && StartsMember(source_, length_, pos));
    inflateEnd(&stream);
    return status_;
  }

 private:
  // With a maximum given (the caller knows about how much to expect), room for the size the
  // last member's trailer announces within that maximum and what the source can hold, so that
  // a large result is not copied while it grows. Only a hint: a wrong word costs a
  // reallocation, never a wrong result.
  void ReserveAnnouncedSize() {
    if (maxResult_ == CGzipMemReader::kNoLimit) return;
    if (length_ < kFixedHeaderSize + kTrailerSize) return;
    const size_t announced = ReadLittleEndian32(source_ + length_ - 4);
    const size_t possible = length_ <= kNoRoomLimit ? length_ * kMostRatio : kNoRoomLimit;
    const size_t room = std::min({announced, maxResult_, possible, kMostReserved});
    if (room > CInlineBytes::kInlineSize) result_.Reserve(room);  // a refusal: growth as before
  }

  // Appends output within the maximum; false (status kTooLarge) when it had to be cut.
  bool Emit(const uint8_t* bytes, size_t n) {
    size_t room = maxResult_ - std::min(maxResult_, result_.Size());
    bool fits = n <= room;
    if (!result_.Append(bytes, std::min(n, room)) || !fits) {
      status_ = GzipStatus::kTooLarge;
      return false;
    }
    return true;
  }

  // Inflates the member whose deflate data start at `pos` and checks its trailer.
  GzipStatus UnpackMember(z_stream& stream, size_t& pos) {
    if (inflateReset(&stream) != Z_OK) return GzipStatus::kZlibError;
    uLong crc = crc32(0, nullptr, 0);
    uint64_t produced = 0;
    size_t fed = pos;  // source bytes handed to zlib so far
    stream.avail_in = 0;
    uint8_t block[kBlockSize];
    for (;;) {
      if (stream.avail_in == 0 && fed < length_) {
        size_t piece = std::min(length_ - fed, kMostInput);
        stream.next_in = const_cast<Bytef*>(source_ + fed);
        stream.avail_in = static_cast<uInt>(piece);
        fed += piece;
      }
      stream.next_out = block;
      stream.avail_out = kBlockSize;
      int code = inflate(&stream, Z_NO_FLUSH);
      size_t got = kBlockSize - stream.avail_out;
      if (got > 0) {
        crc = crc32(crc, block, static_cast<uInt>(got));
        produced += got;
        if (!Emit(block, got)) return status_;
      }
      if (code == Z_STREAM_END) break;
      if (code == Z_DATA_ERROR || code == Z_NEED_DICT) return GzipStatus::kBadData;
      if (code != Z_OK && code != Z_BUF_ERROR) return GzipStatus::kZlibError;
      // Out of source with room left for output: the deflate data are cut short.
      if (stream.avail_in == 0 && fed == length_ && stream.avail_out > 0) {
        return GzipStatus::kTruncated;
      }
    }
    pos = fed - stream.avail_in;
    if (length_ - pos < kTrailerSize) return GzipStatus::kTruncated;
    uint32_t crcWord = ReadLittleEndian32(source_ + pos);
    uint32_t lengthWord = ReadLittleEndian32(source_ + pos + 4);
    pos += kTrailerSize;
    if (crcWord != static_cast<uint32_t>(crc)) return GzipStatus::kCrcMismatch;
    if (lengthWord != static_cast<uint32_t>(produced)) return GzipStatus::kLengthMismatch;
    return GzipStatus::kOk;
  }

  Output& result_;
  const uint8_t* source_;
  size_t length_;
  size_t maxResult_;
  GzipStatus status_ = GzipStatus::kOk;
};

}  // namespace

CGzipMemReader::CGzipMemReader(const void* source, size_t length, size_t maxResult) {
  if (source == nullptr || length == 0) return;
  status_ = GzipUnpacker<CInlineBytes>(result_, static_cast<const uint8_t*>(source), length,
                                       maxResult)
                .Run();
}

GzipStatus GunzipToVector(const void* source, size_t length, std::vector<uint8_t>& out,
                          size_t maxResult) {
  out.clear();
  if (source == nullptr || length == 0) return GzipStatus::kOk;
  VectorOutput output(out);
  return GzipUnpacker<VectorOutput>(output, static_cast<const uint8_t*>(source), length,
                                    maxResult)
      .Run();
}

CGzipMemReader::~CGzipMemReader() = default;
