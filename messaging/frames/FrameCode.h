#pragma once

#include <cstdint>

// Type codes of a typed frame's payload (bits 0-5 of its header byte) and the header's tag bits.
namespace frame_code {

inline constexpr uint8_t kEnd = 0;    // end of a group
inline constexpr uint8_t kObj = 1;    // start of an object
inline constexpr uint8_t kArr = 2;    // start of an array
inline constexpr uint8_t kDel = 6;    // a deleted value
inline constexpr uint8_t kTru = 8;    // true
inline constexpr uint8_t kFls = 9;    // false
inline constexpr uint8_t kNil = 10;   // no value
inline constexpr uint8_t kRmv = 11;   // a removed value
inline constexpr uint8_t kFl0 = 12;   // real 0.0
inline constexpr uint8_t kUn0 = 13;   // unsigned 0
inline constexpr uint8_t kSt0 = 14;   // empty text
inline constexpr uint8_t kIn0 = 16;   // integer 0
inline constexpr uint8_t kUn1 = 17;   // 1-byte unsigned
inline constexpr uint8_t kIn1 = 19;   // 1-byte integer
inline constexpr uint8_t kUn2 = 20;   // 2-byte unsigned
inline constexpr uint8_t kIn2 = 22;   // 2-byte integer
inline constexpr uint8_t kEns = 23;   // 4-byte key or command
inline constexpr uint8_t kFl4 = 26;   // 4-byte float
inline constexpr uint8_t kUn4 = 27;   // 4-byte unsigned
inline constexpr uint8_t kIdn = 28;   // 4-byte key, read like kEns
inline constexpr uint8_t kIn4 = 30;   // 4-byte integer
inline constexpr uint8_t kCur = 31;   // currency, 1/10000 units in 8 bytes
inline constexpr uint8_t kDte = 32;   // packed date-time, 8 bytes
inline constexpr uint8_t kFl8 = 34;   // 8-byte double
inline constexpr uint8_t kUn8 = 35;   // 8-byte unsigned
inline constexpr uint8_t kIn8 = 39;   // 8-byte integer
inline constexpr uint8_t kUid = 42;   // 16-byte id
inline constexpr uint8_t kAdr = 43;   // node id and index word, 20 bytes
inline constexpr uint8_t kLbl = 46;   // UTF-16 label
inline constexpr uint8_t kSta = 47;   // 8-bit text (code page 1251) or raw bytes
inline constexpr uint8_t kStw = 48;   // UTF-16 text
inline constexpr uint8_t kStu = 49;   // third text form
inline constexpr uint8_t kFna = 50;   // 8-bit file name
inline constexpr uint8_t kFnw = 51;   // UTF-16 file name
inline constexpr uint8_t kSha = 56;   // long 8-bit text
inline constexpr uint8_t kShw = 57;   // long UTF-16 text
inline constexpr uint8_t kShu = 58;   // long third text form
inline constexpr uint8_t kMrm = 60;   // nested message
inline constexpr uint8_t kBin = 63;   // raw bytes

inline constexpr uint8_t kCodeMask = 0x3F;  // header bits of the code
inline constexpr uint8_t kTag4 = 0x40;      // header bit: a 4-byte tag follows
inline constexpr uint8_t kTag16 = 0x80;     // header bit: a 16-byte tag follows

// The long form of a text code for a payload of 0x10000 bytes or more (47, 48, 49 become
// 56, 57, 58); other codes unchanged.
constexpr uint8_t LongFormFor(uint8_t code, uint64_t payloadBytes) {
  if (payloadBytes >= 0x10000 && code >= kSta && code <= kStu) return code + (kSha - kSta);
  return code;
}

// Bytes of the length field a stored item of `code` carries: none up to 43, 2 for 44-51, 4
// from 52.
constexpr int LengthFieldSize(uint8_t code) { return code <= kAdr ? 0 : (code <= kFnw ? 2 : 4); }

}  // namespace frame_code
