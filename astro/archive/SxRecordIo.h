#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CBinaryFile;

// Little-endian numbers and counted names (u32 length, then the bytes) of the archive's
// directory records, in a byte buffer or a file.

// Appends `value` as 4 little-endian bytes.
void PutSxU32(std::vector<uint8_t>& out, uint32_t value);
// Reads 4 little-endian bytes at `pos` and advances it; false (nothing moved) past the end.
bool GetSxU32(std::span<const uint8_t> buffer, size_t& pos, uint32_t& value);
// The 4 little-endian bytes at `p` as a number.
uint32_t LoadSxU32(const uint8_t* p);

// Appends the length of `text` as u32, then its bytes.
void WriteCountedString(std::vector<uint8_t>& out, std::string_view text);
// Reads a counted name at `pos` and advances it; false (nothing moved) when it runs past the end.
bool ReadCountedString(std::span<const uint8_t> buffer, size_t& pos, std::string& text);
// Writes the length of `text` as u32, then its bytes; false when the file takes fewer.
bool WriteCountedString(CBinaryFile& file, std::string_view text);
// Reads a counted name from the file's position; false on a short read.
bool ReadCountedString(CBinaryFile& file, std::string& text);
// Reads a u32 from the file's position; false on a short read.
bool ReadSxU32(CBinaryFile& file, uint32_t& value);

// Writes `bytes` at the file's position; false when the file takes fewer.
bool WriteSxBytes(CBinaryFile& file, const std::vector<uint8_t>& bytes);
// Writes the byte form of a directory record (its Serialize) at the file's position; false when
// the file takes fewer bytes.
template <class Record>
bool WriteSxRecord(CBinaryFile& file, const Record& record) {
  std::vector<uint8_t> bytes;
  record.Serialize(bytes);
  return WriteSxBytes(file, bytes);
}

// Replaces `text` with the UTF-16 little-endian units of `bytes` (a last odd byte is left out).
void TextFromUtf16Le(std::span<const uint8_t> bytes, std::u16string& text);
