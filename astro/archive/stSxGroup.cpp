/*
 * Converts a folder record, the parent index and then the counted name, to and from its stored
 * bytes, in a buffer or a file.
 */
#include "astro/archive/stSxGroup.h"

#include "astro/archive/SxRecordIo.h"
#include "core/files/CBinaryFile.h"

bool stSxGroup::Read(std::span<const uint8_t> buffer, size_t& pos) {
  size_t at = pos;
  uint32_t parentIndex = 0;
  // The name changes only when the whole record fits, so a failure leaves both fields alone.
  if (!GetSxU32(buffer, at, parentIndex) || !ReadCountedString(buffer, at, name)) return false;
  parent = parentIndex;
  pos = at;
  return true;
}

void stSxGroup::Serialize(std::vector<uint8_t>& out) const {
  PutSxU32(out, parent);
  WriteCountedString(out, name);
}

bool stSxGroup::WriteTo(CBinaryFile& file) const { return WriteSxRecord(file, *this); }

bool stSxGroup::ReadFrom(CBinaryFile& file) {
  return ReadSxU32(file, parent) && ReadCountedString(file, name);
}
