#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CBinaryFile;

// One folder of the archive's directory: its parent and its name.
struct stSxGroup {
  uint32_t parent = 0;  // 1-based index of the parent group; 0 = top level
  std::string name;     // folder name in code page 1251

  // Reads one record at `pos` and advances it; false (pos unchanged) when it runs past the end.
  bool Read(std::span<const uint8_t> buffer, size_t& pos);
  // Appends the record: u32 parent, u32 name length, the name bytes.
  void Serialize(std::vector<uint8_t>& out) const;
  // Writes the record at the file's position; false when the file takes fewer bytes.
  bool WriteTo(CBinaryFile& file) const;
  // Reads the record from the file's position; false on a short read.
  bool ReadFrom(CBinaryFile& file);
};
