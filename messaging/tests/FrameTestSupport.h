#pragma once

// Shared pieces of the messaging tests: parts as byte vectors and hex texts.

#include <zmq.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/store/NodeIds.h"
#include "core/store/enS.h"
#include "messaging/frames/CTypedMessage.h"
#include "messaging/protocol/UpdateProtocol.h"

namespace frametest {

using Bytes = std::vector<uint8_t>;

// The key of the store's node with `id`, made when missing.
inline uint32_t NodeKeyOf(const Guid& id) { return enS::FromHandle(NodeHandleForId(id.bytes)); }

// Bytes of a hex text such as "17 00 80 E5 EC" (blanks ignored).
inline Bytes Hex(const std::string& text) {
  Bytes bytes;
  std::string digits;
  for (char c : text) {
    if (c != ' ') digits += c;
  }
  for (size_t i = 0; i + 1 < digits.size(); i += 2) {
    bytes.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

// The bytes of part `index`.
inline Bytes Part(const CTypedMessage& message, int index) {
  auto span = message.FrameBytes(index);
  return Bytes(span.begin(), span.end());
}

// Every part of `message`.
inline std::vector<Bytes> Parts(const CTypedMessage& message) {
  std::vector<Bytes> parts;
  for (uint32_t i = 0; i < message.Count(); ++i) parts.push_back(Part(message, static_cast<int>(i)));
  return parts;
}

// A message holding `parts` as they are, as if received.
inline CTypedMessage FromParts(const std::vector<Bytes>& parts) {
  CTypedMessage message;
  message.SetFrameCount(static_cast<uint32_t>(parts.size()));
  for (size_t i = 0; i < parts.size(); ++i) {
    zmq_msg_t& part = message.FrameAt(static_cast<int>(i));
    zmq_msg_close(&part);
    zmq_msg_init_size(&part, parts[i].size());
    if (!parts[i].empty()) std::memcpy(zmq_msg_data(&part), parts[i].data(), parts[i].size());
  }
  return message;
}

// The bytes `b` repeated `n` times.
inline Bytes Repeat(uint8_t b, size_t n) { return Bytes(n, b); }

// `a` followed by `b`.
inline Bytes Join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Lower-case hex of `bytes`.
inline std::string HexText(const Bytes& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

// A file chunk as the service sends it: [service id][service id][chunk][transfer][index]
// [offset][size][CRC-32][bytes].
inline CTypedMessage ChunkMessage(const Guid& transfer, int64_t index, int64_t offset,
                                  const Bytes& bytes, uint32_t crc) {
  namespace up = update_protocol;
  CTypedMessage m;
  m.AddGuid(up::kUpdateServiceId);
  m.AddGuid(up::kUpdateServiceId);
  m.AddCode(up::kCmdFileChunk);
  m.AddGuid(transfer);
  m.AddInteger(index, up::kTagChunkIndex);
  m.AddInteger(offset, up::kTagOffset);
  m.AddInteger(static_cast<int64_t>(bytes.size()), up::kTagSize);
  m.AddInteger(crc, up::kTagCrc);
  m.AddBytes(bytes.data(), bytes.size());
  return m;
}

}  // namespace frametest
