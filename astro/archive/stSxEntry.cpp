/*
 * Turns directory records into stored bytes and back, and delivers the content they point to. The
 * text, MD5 and file outputs all go through ReadContent, which either fills the vector with
 * exactly rawSize bytes or leaves it empty, so content that cannot be read in full never reaches a
 * digest or a target file. Read, ReadFrom and Serialize must keep the same field order.
 */
#include "astro/archive/stSxEntry.h"

#include <new>

#include "astro/archive/CSxTargetFile.h"
#include "astro/archive/SxFileRead.h"
#include "astro/archive/SxRecordIo.h"
#include "core/files/CBinaryFile.h"
#include "core/files/CGzipMemReader.h"
#include "core/files/Md5Context.h"

bool stSxEntry::Read(std::span<const uint8_t> buffer, size_t& pos) {
  size_t at = pos;
  // Filled apart, so a record that runs past the end leaves this entry untouched. Success replaces
  // the whole struct, which also empties sourcePath.
  stSxEntry record;
  if (!GetSxU32(buffer, at, record.offset) || !GetSxU32(buffer, at, record.rawSize) ||
      !GetSxU32(buffer, at, record.storedSize) || !GetSxU32(buffer, at, record.group) ||
      at >= buffer.size()) {
    return false;
  }
  // Whatever value is not 0 counts as compressed later, and Serialize writes it back as it was
  // read.
  record.compressed = buffer[at++];
  if (!ReadCountedString(buffer, at, record.name)) return false;
  *this = std::move(record);
  pos = at;
  return true;
}

void stSxEntry::Serialize(std::vector<uint8_t>& out) const {
  PutSxU32(out, offset);
  PutSxU32(out, rawSize);
  PutSxU32(out, storedSize);
  PutSxU32(out, group);
  out.push_back(compressed);
  WriteCountedString(out, name);
}

bool stSxEntry::WriteTo(CBinaryFile& file) const { return WriteSxRecord(file, *this); }

bool stSxEntry::ReadFrom(CBinaryFile& file) {
  // The && chain fixes the read order and stops at the first short read; fields read before that
  // keep their new values.
  return ReadSxU32(file, offset) && ReadSxU32(file, rawSize) && ReadSxU32(file, storedSize) &&
         ReadSxU32(file, group) && file.Read(&compressed, 1) && ReadCountedString(file, name);
}

bool stSxEntry::ReadContent(const CFileDescriptor& file, std::vector<uint8_t>& bytes) const {
  bytes.clear();
  // Both sizes come from the directory and can ask for almost 4 GiB, so a failed allocation is
  // handled like unreadable data.
  try {
    if (!compressed) {
      bytes.resize(rawSize);
      if (ReadSxFileAt(file, offset, bytes.data(), rawSize)) return true;
      bytes.clear();
      return false;
    }
    std::vector<uint8_t> stored(storedSize);
    if (storedSize < 2 || !ReadSxFileAt(file, offset, stored.data(), storedSize)) return false;
    // The reader hands back data without the gzip magic as they are; those are no member.
    if (stored[0] != 0x1F || stored[1] != 0x8B) return false;
    // A good gzip status is not enough: a member that inflates to 2999 bytes with a stated 3000 is
    // refused.
    if (GunzipToVector(stored.data(), stored.size(), bytes, rawSize) != GzipStatus::kOk ||
        bytes.size() != rawSize) {
      bytes.clear();
      return false;
    }
    return true;
  } catch (const std::bad_alloc&) {
    bytes.clear();
    bytes.shrink_to_fit();
    return false;
  }
}

uint32_t stSxEntry::ReadBytes(const CFileDescriptor& file, std::vector<uint8_t>& bytes) const {
  // An entry with no content gives 0 as well; ReadContent tells that apart from a failure.
  return ReadContent(file, bytes) ? rawSize : 0;
}

uint32_t stSxEntry::ReadText(const CFileDescriptor& file, std::u16string& text) const {
  text.clear();
  std::vector<uint8_t> bytes;
  if (!ReadContent(file, bytes)) return 0;
  try {
    TextFromUtf16Le(bytes, text);
  } catch (const std::bad_alloc&) {
    text.clear();
    return 0;
  }
  return rawSize;
}

bool stSxEntry::DigestMd5(const CFileDescriptor& file, Md5Context& md5) const {
  md5.Init();
  std::vector<uint8_t> bytes;
  if (!ReadContent(file, bytes)) return false;
  md5.Update(bytes.data(), bytes.size());
  md5.Final();
  return true;
}

bool stSxEntry::WriteContentTo(const CFileDescriptor& file, std::u16string_view target,
                               bool replace) const {
  std::vector<uint8_t> bytes;
  if (!ReadContent(file, bytes)) return false;
  CSxTargetFile out;
  // Commit runs only after the whole content was written, so a failed write never replaces the
  // target.
  return out.Create(target) && out.Write(bytes.data(), bytes.size()) && out.Commit(replace);
}

uint32_t stSxEntry::WriteToFile(const CFileDescriptor& file, std::u16string_view target) const {
  return WriteContentTo(file, target, true) ? rawSize : 0;
}
