/*
 * Builds a gzip member in memory by framing zlib's raw deflate output with its own header and
 * trailer. GzipCompress resets the result, settles the input length and hands over to a one-use
 * DeflateRun, which moves the compressed data through a fixed chunk into the result's byte store.
 * The run's status becomes the result's status.
 */
#include "core/files/CGzipBuffer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kHeader[10] = {0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0B};
constexpr size_t kChunkSize = 4096;
constexpr int kLevel = 9;
constexpr int kMemoryLevel = 8;
// zlib counts its input in 32-bit units; larger inputs are fed in pieces.
constexpr size_t kMostInput = size_t{1} << 30;

// Raw deflate of one input into `output`, behind what it holds.
class DeflateRun {
 public:
  explicit DeflateRun(CInlineBytes& output) : output_(output) {}
  ~DeflateRun() {
    if (started_) deflateEnd(&stream_);
  }
  DeflateRun(const DeflateRun&) = delete;
  DeflateRun& operator=(const DeflateRun&) = delete;

  GzipStatus Run(const uint8_t* data, size_t length) {
    // Negative window bits make zlib write bare deflate data, leaving the gzip framing to this
    // method.
    if (deflateInit2(&stream_, kLevel, Z_DEFLATED, -MAX_WBITS, kMemoryLevel, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
      return GzipStatus::kZlibError;
    }
    // Set only after a successful init, so the destructor ends a stream only if one was set up.
    started_ = true;
    if (!output_.Append(kHeader, sizeof kHeader)) return GzipStatus::kTooLarge;
    for (size_t fed = 0; fed < length;) {
      size_t piece = std::min(length - fed, kMostInput);
      stream_.next_in = const_cast<Bytef*>(data + fed);
      stream_.avail_in = static_cast<uInt>(piece);
      fed += piece;
      // One call may fill the chunk before it has used up the piece, so the step repeats until no
      // input is left.
      while (stream_.avail_in > 0) {
        GzipStatus status = Step(Z_NO_FLUSH);
        if (status != GzipStatus::kOk) return status;
      }
    }
    // Finishing can need several chunks; the loop ends when Step sees Z_STREAM_END. Empty input
    // comes straight here and still gives a complete member.
    while (!finished_) {
      GzipStatus status = Step(Z_FINISH);
      if (status != GzipStatus::kOk) return status;
    }
    uLong crc = crc32_z(crc32_z(0, nullptr, 0), data, length);
    uint8_t trailer[8];
    for (int i = 0; i < 4; ++i) {
      trailer[i] = static_cast<uint8_t>(crc >> (8 * i));
      // Only the low 32 bits of the length are stored, lowest byte first: 258 input bytes give 02
      // 01 00 00.
      trailer[4 + i] = static_cast<uint8_t>(stream_.total_in >> (8 * i));
    }
    return output_.Append(trailer, sizeof trailer) ? GzipStatus::kOk : GzipStatus::kTooLarge;
  }

 private:
  // One deflate call into the chunk; its output is appended.
  GzipStatus Step(int flush) {
    stream_.next_out = chunk_;
    stream_.avail_out = kChunkSize;
    int code = deflate(&stream_, flush);
    if (code == Z_STREAM_END) {
      finished_ = true;
    } else if (code != Z_OK) {
      return GzipStatus::kZlibError;
    }
    // The last chunk arrives together with Z_STREAM_END, so it is appended in that case too.
    if (!output_.Append(chunk_, kChunkSize - stream_.avail_out)) return GzipStatus::kTooLarge;
    return GzipStatus::kOk;
  }

  CInlineBytes& output_;
  z_stream stream_{};
  bool started_ = false;
  bool finished_ = false;
  uint8_t chunk_[kChunkSize];
};

}  // namespace

CGzipBuffer::CGzipBuffer() = default;

CGzipBuffer::CGzipBuffer(const void* data, size_t length) { GzipCompress(*this, data, length); }

void GzipCompress(CGzipBuffer& result, const void* data, size_t length) {
  result.output_.Clear();
  result.status_ = GzipStatus::kOk;
  // Null leaves kOk with no bytes, unlike a non-null range of length 0, which yields a header,
  // deflate data and trailer.
  if (data == nullptr) return;
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (length == CGzipBuffer::kZeroTerminated) length = std::strlen(static_cast<const char*>(data));
  result.status_ = DeflateRun(result.output_).Run(bytes, length);
  // A failed run leaves no partial member behind.
  if (result.status_ != GzipStatus::kOk) result.output_.Clear();
}
