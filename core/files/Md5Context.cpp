/*
 * Computes an MD5 digest over bytes fed in pieces of any length, or over a whole file. Update
 * counts the bits, gathers partial input in the 64-byte buffer and hands each full block to
 * Transform, which mixes it into the four-word state. Final pads through Update itself, stores the
 * digest and has HexDigest write its text. The order is Init, then Update calls, then Final; Final
 * clears the state, so the next message needs Init first. DigestFile runs that whole sequence for
 * one file.
 */
#include "core/files/Md5Context.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/files/CFileDescriptor.h"
#include "core/text/Format.h"
#include "platform/Utf.h"

namespace {

// Needs n from 1 to 31: with 0 the right shift would be by 32, which is undefined for a 32-bit
// value. The steps below use 4 to 23.
constexpr uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Picks bit by bit: where x has a 1 the bit comes from y, elsewhere from z. With x = 1100, y =
// 1010 and z = 0110 the result is 1010.
constexpr uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
// The same choice with z as the selector: x where z has a 1, y elsewhere.
constexpr uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (x & z) | (y & ~z); }
constexpr uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
constexpr uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

// The mixing function is a template argument, so each round gets its own instance of the step with
// a direct call to it.
template <uint32_t (*Mix)(uint32_t, uint32_t, uint32_t)>
inline void Step(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t t) {
  // The sums are meant to wrap modulo 2^32, which unsigned arithmetic guarantees.
  a = b + RotateLeft(a + Mix(b, c, d) + x + t, s);
}

// Builds the word from single bytes, so the result depends on neither the machine's byte order nor
// the alignment of p: 01 02 03 04 gives 0x04030201.
inline uint32_t LoadLittleEndian(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void StoreLittleEndian(uint32_t value, uint8_t* p) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

Md5Context::Md5Context() { Init(); }

void Md5Context::Init() {
  state_ = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
  bitCount_ = {0, 0};
  byteCount_ = 0;
  failed_ = false;
}

// Takes input of any length, split anywhere: the digest depends only on the joined bytes. Whatever
// does not fill a block waits in buffer_ for the next call.
void Md5Context::Update(const void* data, size_t length) {
  const auto* input = static_cast<const uint8_t*>(data);
  // The fill of buffer_ is not stored but derived from the bit count, so it must be read before
  // the count grows. After 70 bytes the count is 560 bits, 560 >> 3 is 70, and the low six bits
  // give 6 waiting bytes.
  size_t used = (bitCount_[0] >> 3) & 0x3F;
  byteCount_ += static_cast<uint32_t>(length);
  // Joining both words in 64 bits lets the carry out of the low word reach the high one.
  uint64_t bits = (uint64_t(bitCount_[1]) << 32 | bitCount_[0]) + uint64_t(length) * 8;
  bitCount_ = {static_cast<uint32_t>(bits), static_cast<uint32_t>(bits >> 32)};

  // Older bytes must go first, so a started block is filled up before any input is compressed
  // directly. With 6 bytes waiting and 60 new ones, 58 complete the block and 2 are left for the
  // end of the method.
  if (used > 0) {
    size_t take = std::min(length, 64 - used);
    std::memcpy(buffer_.data() + used, input, take);
    input += take;
    length -= take;
    used += take;
    if (used < 64) return;
    Transform(buffer_.data());
  }
  for (; length >= 64; input += 64, length -= 64) Transform(input);
  // At most 63 bytes are left here, and they go to the start of the buffer, which is empty at this
  // point; the next call finds their number through the bit count.
  if (length > 0) std::memcpy(buffer_.data(), input, length);
}

// Runs 64 steps in four rounds of 16 over the block's sixteen words. Each step changes one
// variable, and the argument order rotates so that a, d, c and b are changed in turn. Neither the
// counts nor the buffer are touched.
void Md5Context::Transform(const uint8_t* block) {
  uint32_t x[16];
  for (int i = 0; i < 16; ++i) x[i] = LoadLittleEndian(block + 4 * i);
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];

  Step<F>(a, b, c, d, x[0], 7, 0xd76aa478);
  Step<F>(d, a, b, c, x[1], 12, 0xe8c7b756);
  Step<F>(c, d, a, b, x[2], 17, 0x242070db);
  Step<F>(b, c, d, a, x[3], 22, 0xc1bdceee);
  Step<F>(a, b, c, d, x[4], 7, 0xf57c0faf);
  Step<F>(d, a, b, c, x[5], 12, 0x4787c62a);
  Step<F>(c, d, a, b, x[6], 17, 0xa8304613);
  Step<F>(b, c, d, a, x[7], 22, 0xfd469501);
  Step<F>(a, b, c, d, x[8], 7, 0x698098d8);
  Step<F>(d, a, b, c, x[9], 12, 0x8b44f7af);
  Step<F>(c, d, a, b, x[10], 17, 0xffff5bb1);
  Step<F>(b, c, d, a, x[11], 22, 0x895cd7be);
  Step<F>(a, b, c, d, x[12], 7, 0x6b901122);
  Step<F>(d, a, b, c, x[13], 12, 0xfd987193);
  Step<F>(c, d, a, b, x[14], 17, 0xa679438e);
  Step<F>(b, c, d, a, x[15], 22, 0x49b40821);

  // The second round starts at word 1 and moves on by 5 modulo 16: 1, 6, 11, 0.
  Step<G>(a, b, c, d, x[1], 5, 0xf61e2562);
  Step<G>(d, a, b, c, x[6], 9, 0xc040b340);
  Step<G>(c, d, a, b, x[11], 14, 0x265e5a51);
  Step<G>(b, c, d, a, x[0], 20, 0xe9b6c7aa);
  Step<G>(a, b, c, d, x[5], 5, 0xd62f105d);
  Step<G>(d, a, b, c, x[10], 9, 0x02441453);
  Step<G>(c, d, a, b, x[15], 14, 0xd8a1e681);
  Step<G>(b, c, d, a, x[4], 20, 0xe7d3fbc8);
  Step<G>(a, b, c, d, x[9], 5, 0x21e1cde6);
  Step<G>(d, a, b, c, x[14], 9, 0xc33707d6);
  Step<G>(c, d, a, b, x[3], 14, 0xf4d50d87);
  Step<G>(b, c, d, a, x[8], 20, 0x455a14ed);
  Step<G>(a, b, c, d, x[13], 5, 0xa9e3e905);
  Step<G>(d, a, b, c, x[2], 9, 0xfcefa3f8);
  Step<G>(c, d, a, b, x[7], 14, 0x676f02d9);
  Step<G>(b, c, d, a, x[12], 20, 0x8d2a4c8a);

  // The third round starts at word 5 and moves on by 3 modulo 16: 5, 8, 11, 14, 1.
  Step<H>(a, b, c, d, x[5], 4, 0xfffa3942);
  Step<H>(d, a, b, c, x[8], 11, 0x8771f681);
  Step<H>(c, d, a, b, x[11], 16, 0x6d9d6122);
  Step<H>(b, c, d, a, x[14], 23, 0xfde5380c);
  Step<H>(a, b, c, d, x[1], 4, 0xa4beea44);
  Step<H>(d, a, b, c, x[4], 11, 0x4bdecfa9);
  Step<H>(c, d, a, b, x[7], 16, 0xf6bb4b60);
  Step<H>(b, c, d, a, x[10], 23, 0xbebfbc70);
  Step<H>(a, b, c, d, x[13], 4, 0x289b7ec6);
  Step<H>(d, a, b, c, x[0], 11, 0xeaa127fa);
  Step<H>(c, d, a, b, x[3], 16, 0xd4ef3085);
  Step<H>(b, c, d, a, x[6], 23, 0x04881d05);
  Step<H>(a, b, c, d, x[9], 4, 0xd9d4d039);
  Step<H>(d, a, b, c, x[12], 11, 0xe6db99e5);
  Step<H>(c, d, a, b, x[15], 16, 0x1fa27cf8);
  Step<H>(b, c, d, a, x[2], 23, 0xc4ac5665);

  // The fourth round starts at word 0 and moves on by 7 modulo 16: 0, 7, 14, 5.
  Step<I>(a, b, c, d, x[0], 6, 0xf4292244);
  Step<I>(d, a, b, c, x[7], 10, 0x432aff97);
  Step<I>(c, d, a, b, x[14], 15, 0xab9423a7);
  Step<I>(b, c, d, a, x[5], 21, 0xfc93a039);
  Step<I>(a, b, c, d, x[12], 6, 0x655b59c3);
  Step<I>(d, a, b, c, x[3], 10, 0x8f0ccc92);
  Step<I>(c, d, a, b, x[10], 15, 0xffeff47d);
  Step<I>(b, c, d, a, x[1], 21, 0x85845dd1);
  Step<I>(a, b, c, d, x[8], 6, 0x6fa87e4f);
  Step<I>(d, a, b, c, x[15], 10, 0xfe2ce6e0);
  Step<I>(c, d, a, b, x[6], 15, 0xa3014314);
  Step<I>(b, c, d, a, x[13], 21, 0x4e0811a1);
  Step<I>(a, b, c, d, x[4], 6, 0xf7537e82);
  Step<I>(d, a, b, c, x[11], 10, 0xbd3af235);
  Step<I>(c, d, a, b, x[2], 15, 0x2ad7d2bb);
  Step<I>(b, c, d, a, x[9], 21, 0xeb86d391);

  // The result is added to the state from before the block, which chains each block to those ahead
  // of it.
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}

void Md5Context::Final() {
  uint8_t lengthBytes[8];
  // The message length must be saved before padding, since the Update calls below raise the bit
  // count.
  StoreLittleEndian(bitCount_[0], lengthBytes);
  StoreLittleEndian(bitCount_[1], lengthBytes + 4);
  // Padding and the bit count would change the byte count; it counts the message only.
  uint32_t messageBytes = byteCount_;
  static constexpr uint8_t kPadding[64] = {0x80};
  size_t used = (bitCount_[0] >> 3) & 0x3F;
  // Pads to 56 bytes modulo 64, leaving room for the 8 length bytes. With 3 bytes used it adds 53;
  // with 60 used the length no longer fits, so it adds 60 and ends in a second block. The amount
  // is 1 to 64, so kPadding is long enough.
  Update(kPadding, used < 56 ? 56 - used : 120 - used);
  Update(lengthBytes, 8);
  byteCount_ = messageBytes;

  for (int i = 0; i < 4; ++i) StoreLittleEndian(state_[i], digest_.data() + 4 * i);
  state_.fill(0);
  bitCount_.fill(0);
  buffer_.fill(0);
  HexDigest();
}

void Md5Context::HexDigest() {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (size_t i = 0; i < digest_.size(); ++i) {
    // The high half of the byte comes first: 0x3F becomes "3f".
    digestText_[2 * i] = kDigits[digest_[i] >> 4];
    digestText_[2 * i + 1] = kDigits[digest_[i] & 0x0F];
  }
  digestText_[32] = '\0';
}

// Compares the stored digests, so both sides must have gone through Final; an Update after it
// changes the byte count but not the digest.
bool Md5Context::Equals(const Md5Context& other) const {
  return !failed_ && !other.failed_ && byteCount_ == other.byteCount_ && digest_ == other.digest_;
}

std::string Md5Context::DigestFile(std::u16string_view name) {
  Init();
  CFileDescriptor file = CFileDescriptor::OpenForReading(name);
  if (!file.IsOpen()) {
    std::string message = platform::Utf16ToUtf8(FormatText(u"%s can't be opened\n", name));
    std::fwrite(message.data(), 1, message.size(), stdout);
    std::fflush(stdout);
    // Nothing may compare equal to a file that was not read.
    digest_.fill(0);
    digestText_.fill('\0');
    byteCount_ = 0;
    // Two failed contexts hold the same cleared digest and count, so only this flag keeps them
    // from comparing equal. Init resets it.
    failed_ = true;
    return std::string();
  }
  // The size is a multiple of 64, so while reads fill the block, Update compresses straight from
  // it without going through buffer_.
  std::vector<uint8_t> block(64 * 1024);
  for (ssize_t got; (got = file.ReadUpTo(block.data(), block.size())) > 0;) {
    Update(block.data(), static_cast<size_t>(got));
  }
  Final();
  return std::string(DigestText());
}
