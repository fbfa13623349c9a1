// The reference base "QF.qfb" and its stamp file "QF.qfc".
#include <cstring>
#include <span>

#include "astro/records/CRecordBase.h"
#include "astro/records/ReferenceStamp.h"
#include "core/bits/BlockIo.h"
#include "core/files/CBinaryFile.h"
#include "core/bits/CMemoryByteReader.h"
#include "core/bits/CMemoryByteWriter.h"
#include "core/bits/CWordDict.h"
#include "core/bits/CWordIdCheck.h"
#include "core/files/FileSave.h"
#include "core/text/Format.h"
#include "core/text/PathText.h"
#include "core/memory/StoreLock.h"
#include "platform/MessageBox.h"

namespace {

// The same bytes open and close the file; the closing copy is a check that reading stayed in step
// to the end.
constexpr uint8_t kMagic[12] = {'q', 'f', 'b', ' ', 0x01, 0x20, 0x01, 0x20, 0x01, 0x00, 0x00, 0x00};

// Smallest stored record, note and picture, bytes.
constexpr size_t kMinRecordBytes = 20;
// An empty note is its four-byte size alone, without the compressed byte.
constexpr size_t kMinNoteBytes = 4;
constexpr size_t kMinPictureBytes = 4;

bool WriteU64(CByteWriter& out, uint64_t value) {
  // Low half first, as ReadU64 expects: 0x100000002 is written as 2, then 1.
  return WriteU32(out, uint32_t(value)) && WriteU32(out, uint32_t(value >> 32));
}

bool ReadU64(CByteReader& in, uint64_t& value) {
  uint32_t low = 0;
  uint32_t high = 0;
  if (!ReadU32(in, low) || !ReadU32(in, high)) return false;
  value = uint64_t(low) | (uint64_t(high) << 32);
  return true;
}

bool ReadMagic(CByteReader& in) {
  uint8_t magic[sizeof kMagic];
  return ReadBytes(in, magic, sizeof magic) && std::memcmp(magic, kMagic, sizeof kMagic) == 0;
}

// A count read from `in` that the bytes left can hold, each entry at least `entryBytes` long.
bool ReadCount(CMemoryByteReader& in, size_t entryBytes, uint32_t& count) {
  // Dividing cannot overflow as a product could. With 100 bytes left and 20 for an entry, 5 passes
  // and 6 fails, so a damaged count cannot make the callers reserve room for more entries than the
  // file could hold.
  return ReadU32(in, count) && count <= in.Remaining() / entryBytes;
}

// The stamp file beside `path`: its extension made "qfc"; empty when the file name has no
// extension.
std::u16string StampPath(std::u16string_view path) {
  const size_t dot = path.rfind(u'.');
  const size_t folder = path.find_last_of(u"/\\:");
  if (dot == std::u16string_view::npos || dot == 0) return {};
  // The dot belongs to a folder: in "a.b/QF" it is at 1 and the slash at 3, so the file has no
  // extension.
  if (folder != std::u16string_view::npos && dot < folder) return {};
  return PathJoin(path.substr(0, dot + 1), u"qfc");
}

}  // namespace

// Reads in the order SaveReference writes: magic, stamp, pool, records, notes, pictures, magic.
// The pool comes before the records because their word ids are checked against it. Entries are
// appended, so the base must be empty on entry, and a fault leaves it part filled.
bool CRecordBase::ReadReference(const std::vector<uint8_t>& bytes) {
  CMemoryByteReader in(bytes);
  uint64_t stamp = 0;
  if (!ReadMagic(in) || !ReadU64(in, stamp) || !pool_->LoadDataBlob(in)) return false;
  stamp_ = CDateTime(int64_t(stamp));

  uint32_t count = 0;
  if (!ReadCount(in, kMinRecordBytes, count)) return false;
  records_.reserve(count);
  nameMap_.reserve(count);
  // The names of a base share their beginnings: each path of the pool is checked once.
  CWordIdCheck words(*pool_);
  auto isWord = [&words](int32_t index) { return index > 0 && words.IsWord(WordId(index)); };
  for (uint32_t i = 0; i < count; ++i) {
    // Read where it is kept; a fault leaves the base to be cleared by the caller.
    CPersonRecord& record = records_.emplace_back();
    if (!record.Read(in)) return false;
    // -1 stands for no word and passes; any other index must be that of a word.
    if (record.NameIndex != -1 && !isWord(record.NameIndex)) return false;
    if (record.TextIndex != -1 && !isWord(record.TextIndex)) return false;
    // A record without a name is dropped, not treated as a fault, and a repeated name replaces the
    // earlier record, so fewer than `count` may remain.
    SettleLastRecord(record.NameIndex != -1 && !words.IsEmpty(WordId(record.NameIndex)));
  }

  if (!ReadCount(in, kMinNoteBytes, count)) return false;
  notes_.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t size = 0;
    if (!ReadU32(in, size)) return false;
    uint8_t compressed = 0;
    std::vector<uint8_t> data;
    if (size > 0 && (!ReadU8(in, compressed) || !ReadBlob(in, size, data))) return false;
    CRecordNote note(std::move(data), compressed != 0);
    // A short gzip member can inflate to far more than its stored size, so the limit applies to
    // the inflated text.
    if (!note.FitsIn(kMaxNoteBytes)) return false;
    notes_.push_back(std::move(note));
  }

  if (!ReadCount(in, kMinPictureBytes, count)) return false;
  pictures_.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t size = 0;
    std::vector<uint8_t> data;
    if (!ReadU32(in, size) || !ReadBlob(in, size, data)) return false;
    pictures_.emplace_back(std::u16string(), std::move(data));
  }
  if (!ReadMagic(in)) return false;

  // Possible only now, since notes and pictures follow the records in the file.
  for (const CPersonRecord& record : records_) {
    if (record.NotesIndex != -1 && Note(record.NotesIndex) == nullptr) return false;
    if (record.PictureIndex != -1 && Picture(record.PictureIndex) == nullptr) return false;
  }
  return true;
}

bool CRecordBase::LoadReference(std::u16string_view path) {
  Clear();
  stamp_ = CDateTime(0);
  CBinaryFile file;
  bool loaded = !path.empty() && file.Open(path, true, false);
  if (loaded) {
    size_t size = 0;
    const std::vector<uint8_t> bytes = file.ReadAll(size);
    file.Close();
    loaded = ReadReference(bytes);
  }
  if (!loaded) {
    // Drops what was read before the fault; Clear leaves the stamp, so it is reset apart.
    Clear();
    stamp_ = CDateTime(0);
    ShowMessageOutsideStoreLock(FormatText(u"Файл %s поврежден или не найден!", path),
                                u"Velmora: Ошибка чтения файла",
                                platform::MB_OK | platform::MB_ICONERROR);
  }
  modified_ = false;
  return loaded;
}

bool CRecordBase::SaveReference(std::u16string_view path) {
  if (records_.empty()) return true;
  stamp_.SetNow();
  CMemoryByteWriter out;
  // The records are written below with the ids they hold, so this relies on Pack keeping them.
  pool_->Pack();
  bool ok = WriteBytes(out, kMagic, sizeof kMagic) && WriteU64(out, uint64_t(stamp_.GetRaw())) &&
            pool_->Save(out) && WriteU32(out, uint32_t(records_.size()));
  for (size_t i = 0; ok && i < records_.size(); ++i) ok = records_[i].Write(out);
  ok = ok && WriteU32(out, uint32_t(notes_.size()));
  for (size_t i = 0; ok && i < notes_.size(); ++i) {
    const CRecordNote& note = notes_[i];
    ok = WriteU32(out, note.Size());
    if (ok && note.Size() > 0) {
      ok = WriteU8(out, note.IsCompressed() ? 1 : 0) &&
           WriteBytes(out, note.Bytes().data(), note.Size());
    }
  }
  ok = ok && WriteU32(out, uint32_t(pictures_.size()));
  for (size_t i = 0; ok && i < pictures_.size(); ++i) {
    const CRecordPicture& picture = pictures_[i];
    ok = WriteU32(out, picture.Size()) && WriteBytes(out, picture.Bytes().data(), picture.Size());
  }
  ok = ok && WriteBytes(out, kMagic, sizeof kMagic);
  // The whole file is built in memory first, so a failure above leaves the old file untouched. The
  // stamp file follows only a written base, since it records that base's moment and size.
  if (!ok || !SaveToFile(path, std::span<const uint8_t>(out.Bytes()))) return false;

  const std::u16string stampPath = StampPath(path);
  if (stampPath.empty()) return true;
  const auto stamp =
      ReferenceStampBytes(ReferenceStamp{stamp_.ToOleDate(), uint32_t(out.Bytes().size())});
  return SaveToFile(stampPath, std::span<const uint8_t>(stamp));
}
