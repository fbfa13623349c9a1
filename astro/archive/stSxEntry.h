#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CBinaryFile;
class CFileDescriptor;
class Md5Context;

// One file of the archive's directory and the reading of its data from the archive file.
// Every read is made at the entry's absolute offset, never at a shared file position.
struct stSxEntry {
  std::string name;         // file name in code page 1251
  std::string sourcePath;   // file the entry is packed from (OS path); never stored
  uint32_t offset = 0;      // absolute file position of the data, in bytes
  uint32_t rawSize = 0;     // size of the content, in bytes
  uint32_t storedSize = 0;  // size of the gzip member in bytes when compressed; 0 when raw
  uint32_t group = 0;       // 1-based index of the group; 0 = no group
  uint8_t compressed = 0;   // 1 = the data is one gzip member, 0 = the raw bytes

  // Reads one record at `pos` and advances it; false (pos unchanged) when it runs past the end.
  bool Read(std::span<const uint8_t> buffer, size_t& pos);
  // Appends the record: offset, raw size, stored size, group (u32), the flag byte, the name.
  void Serialize(std::vector<uint8_t>& out) const;
  // Writes the record at the file's position; false when the file takes fewer bytes.
  bool WriteTo(CBinaryFile& file) const;
  // Reads the record from the file's position; false on a short read.
  bool ReadFrom(CBinaryFile& file);

  // Bytes the data takes in the archive file.
  uint32_t DataSize() const { return compressed ? storedSize : rawSize; }

  // Reads the content (inflated when compressed) into `bytes`; true only when exactly the raw
  // size came. On a failure, a failed allocation included, `bytes` is emptied.
  bool ReadContent(const CFileDescriptor& file, std::vector<uint8_t>& bytes) const;
  // The same, returning the raw size in bytes, 0 on a failure.
  uint32_t ReadBytes(const CFileDescriptor& file, std::vector<uint8_t>& bytes) const;
  // The content as a UTF-16 little-endian text of raw size / 2 characters; the raw size in
  // bytes, 0 (text emptied) on a failure.
  uint32_t ReadText(const CFileDescriptor& file, std::u16string& text) const;
  // Resets `md5` and digests the content; on a failure `md5` is reset and false returned.
  bool DigestMd5(const CFileDescriptor& file, Md5Context& md5) const;
  // Writes the content to the file `target` (a system name) through a temporary file in its
  // folder; an existing target is replaced only when `replace`. False on any failure, which
  // leaves no partial file and keeps an old target.
  bool WriteContentTo(const CFileDescriptor& file, std::u16string_view target, bool replace) const;
  // WriteContentTo replacing the target; the raw size in bytes, 0 on a failure.
  uint32_t WriteToFile(const CFileDescriptor& file, std::u16string_view target) const;
};
