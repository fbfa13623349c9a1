/*
 * Builds transfer messages as lists of separate byte frames. Frame() lays out a code, an optional
 * tag and the payload; the typed helpers choose code and payload, and Header(), Chunk() and End()
 * put their frames in the order the transfer uses. No frame carries its own length, so the frames
 * of a message must stay separate.
 */
#pragma once

// Frames of the service's file transfer and the main program's commands, built byte by byte
// here (not by the program's writers), and the zlib CRC-32 of fixture bytes.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "messaging/frames/Guid.h"

namespace transfertest {

using Bytes = std::vector<uint8_t>;
using Message = std::vector<Bytes>;

inline constexpr uint32_t kEmpty = 0xC0000000u;

// A tag whose low 30 bits are zero, such as kEmpty, is left out. Otherwise bit 0x40 is set in the
// code and all 32 tag bits follow, lowest byte first.
inline Bytes Frame(uint8_t code, const Bytes& payload = {}, uint32_t tag = kEmpty) {
  Bytes frame;
  if ((tag & 0x3FFFFFFFu) == 0) {
    frame.push_back(code);
  } else {
    frame.push_back(uint8_t(code | 0x40));
    for (int i = 0; i < 4; ++i) frame.push_back(uint8_t(tag >> (8 * i)));
  }
  frame.insert(frame.end(), payload.begin(), payload.end());
  return frame;
}

inline Bytes Uid(const Guid& id) { return Frame(42, Bytes(id.bytes.begin(), id.bytes.end())); }

inline Bytes Command(uint32_t code) {
  Bytes payload;
  for (int i = 0; i < 4; ++i) payload.push_back(uint8_t(code >> (8 * i)));
  return Frame(23, payload);
}

// The smallest integer code holding `value`.
inline Bytes Integer(int64_t value, uint32_t tag = kEmpty) {
  if (value == 0) return Frame(16, {}, tag);
  const uint64_t bits = uint64_t(value);
  uint8_t code = 19;
  int size = 1;
  // The widest test comes first, and a negative value takes eight bytes because its high bits are
  // set. For example, 300 is 0x12C, so code 22 with payload 2C 01; tagged kTagSize, the frame is
  // 56 00 80 A9 A2 2C 01.
  if (bits >> 32) {
    code = 39, size = 8;
  } else if (bits >> 16) {
    code = 30, size = 4;
  } else if (bits >> 8) {
    code = 22, size = 2;
  }
  Bytes payload;
  for (int i = 0; i < size; ++i) payload.push_back(uint8_t(bits >> (8 * i)));
  return Frame(code, payload, tag);
}

// UTF-16 text of ASCII letters, code 48.
inline Bytes Wide(const std::string& text, uint32_t tag = kEmpty) {
  Bytes payload;
  // Low byte first, with no terminator; the zero high byte is right only for ASCII.
  for (char c : text) payload.insert(payload.end(), {uint8_t(c), 0});
  return Frame(48, payload, tag);
}

inline Bytes Blob(const Bytes& bytes) { return Frame(47, bytes); }

inline uint32_t Crc(const Bytes& bytes) {
  return uint32_t(crc32(0, bytes.data(), uInt(bytes.size())));
}

// Tags and commands of the transfer as the service sends them.
inline constexpr uint32_t kHeader = 0xB584A960u, kChunk = 0xB58A9AF9u, kEnd = 0xB5844AB1u;
inline constexpr uint32_t kTagName = 0x96E8A800u, kTagCount = 0xA7A956F9u, kTagSize = 0xA2A98000u,
                          kTagIndex = 0xAB7CCF52u, kTagOffset = 0xA8B5E159u, kTagCrc = 0x91740000u;

// [service][service][header][transfer][file][name][0][count][size].
inline Message Header(const Guid& service, const Guid& transfer, const Guid& file,
                      const std::string& name, int64_t count, int64_t size) {
  return {Uid(service), Uid(service), Command(kHeader), Uid(transfer), Uid(file),
          Wide(name, kTagName), Integer(0), Integer(count, kTagCount), Integer(size, kTagSize)};
}

// [service][service][chunk][transfer][index][offset][size][crc][bytes].
inline Message Chunk(const Guid& service, const Guid& transfer, int64_t index, int64_t offset,
                     const Bytes& bytes) {
  // Size and CRC come from the bytes themselves, so they always agree; a test of a damaged chunk
  // has to alter the returned message.
  return {Uid(service), Uid(service), Command(kChunk), Uid(transfer),
          Integer(index, kTagIndex), Integer(offset, kTagOffset),
          Integer(int64_t(bytes.size()), kTagSize), Integer(Crc(bytes), kTagCrc), Blob(bytes)};
}

// [service][service][end][transfer][crc].
inline Message End(const Guid& service, const Guid& transfer, uint32_t crc) {
  // The CRC is the caller's, so a test can pass a wrong one. Zero shrinks to code 16 without
  // payload.
  return {Uid(service), Uid(service), Command(kEnd), Uid(transfer), Integer(crc, kTagCrc)};
}

}  // namespace transfertest
