/*
 * Moves little-endian u32 values and length-prefixed texts between memory and byte buffers or
 * files. The buffer readers move the caller's position only after their checks pass, while the
 * file readers have used up what they read even when a later step fails. Both kinds share
 * LoadSxU32, and the file writer encodes into a buffer first.
 */
#include "astro/archive/SxRecordIo.h"

#include <algorithm>

#include "core/files/CBinaryFile.h"

void PutSxU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(value >> shift));
}

uint32_t LoadSxU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool GetSxU32(std::span<const uint8_t> buffer, size_t& pos, uint32_t& value) {
  // Testing pos first keeps the unsigned subtraction from wrapping. With 10 bytes and pos 7 only 3
  // are left, so the read fails.
  if (pos > buffer.size() || buffer.size() - pos < 4) return false;
  value = LoadSxU32(buffer.data() + pos);
  pos += 4;
  return true;
}

void WriteCountedString(std::vector<uint8_t>& out, std::string_view text) {
  PutSxU32(out, uint32_t(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

bool ReadCountedString(std::span<const uint8_t> buffer, size_t& pos, std::string& text) {
  size_t at = pos;
  uint32_t length = 0;
  // Comparing with the bytes left, not with at + length, rules out an overflow of the sum.
  if (!GetSxU32(buffer, at, length) || buffer.size() - at < length) return false;
  text.assign(reinterpret_cast<const char*>(buffer.data() + at), length);
  pos = at + length;
  return true;
}

bool WriteCountedString(CBinaryFile& file, std::string_view text) {
  std::vector<uint8_t> bytes;
  WriteCountedString(bytes, text);
  return WriteSxBytes(file, bytes);
}

bool WriteSxBytes(CBinaryFile& file, const std::vector<uint8_t>& bytes) {
  return file.Write(bytes.data(), bytes.size());
}

bool ReadSxU32(CBinaryFile& file, uint32_t& value) {
  uint8_t bytes[4];
  if (!file.Read(bytes, sizeof bytes)) return false;
  value = LoadSxU32(bytes);
  return true;
}

bool ReadCountedString(CBinaryFile& file, std::string& text) {
  uint32_t length = 0;
  if (!ReadSxU32(file, length)) return false;
  // Read in pieces so that a damaged length cannot ask for a huge block at once.
  constexpr size_t kPiece = 65536;
  // Gathered locally, so `text` keeps its old value on a short read.
  std::string name;
  while (name.size() < length) {
    // A length of 150000 is read as 65536, 65536 and 18928 bytes.
    size_t piece = std::min(kPiece, length - name.size());
    size_t at = name.size();
    name.resize(at + piece);
    if (!file.Read(name.data() + at, piece)) return false;
  }
  text = std::move(name);
  return true;
}

void TextFromUtf16Le(std::span<const uint8_t> bytes, std::u16string& text) {
  text.resize(bytes.size() / 2);
  for (size_t i = 0; i < text.size(); ++i) {
    // The low byte comes first: 0x41 0x04 gives 0x0441.
    text[i] = char16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
  }
}
